#pragma once

#include <QMargins>
#include <QRect>

// Where a window of fixed designed size stands on a screen that may be smaller than the design. Plain
// rectangles in, plain rectangles out, so that it is tested without a screen.
namespace ui {

struct WindowDesign {
    // The designed position and outer size: the client area with the designed frame around it
    // (window_size.h).
    QRect frame;
    // The designed height of the unit that gives up height when the window is too tall (its grid, which
    // then scrolls), and the least height that unit keeps. 0 and 0 for a window without one.
    int gridHeight = 0;
    int minimumGridHeight = 0;
};

struct WindowPlacement {
    // The window's outer rectangle on the screen, frame included, and its client area there.
    QRect frame;
    QRect client;
    int gridHeight = 0;
    // How much lower the client area, and so the grid, is than designed; the units below the grid move up
    // by as much, with the window's lower edge.
    int heightGivenUp = 0;
};

// A window keeps its designed size and place wherever they fit the available area of the screen. Where
// they do not, it moves up and left as far as needed; where it is still too tall, the grid gives up height
// (down to its minimum) until the window fits. The frame margins are those the window system draws around
// the client area, which keeps its designed size otherwise.
WindowPlacement PlaceWindow(const WindowDesign& design, const QRect& available, const QMargins& frameMargins);

// The frame that the designed sizes count with (window_size.h), for while the window system's own is not
// known yet.
QMargins DesignedFrameMargins();

} // namespace ui
