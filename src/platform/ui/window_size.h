#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// The designed size of a window is its outer size: a frame of 3 pixels on the left, right and bottom
// and a caption bar of 30 pixels at the top, around the client area that the units' positions are
// counted in.
namespace ui {

inline constexpr int FrameWidth = 3;
inline constexpr int CaptionHeight = 30;

// The client area of a window designed at that outer size.
constexpr QSize DesignedClientSize(const QSize& outer) {
    return {outer.width() - 2 * FrameWidth, outer.height() - CaptionHeight - FrameWidth};
}

// Fixes the window's client area to that of its designed outer size.
void SetDesignedSize(QWidget* window, const QSize& outer);
// The same, with the window's outer top-left corner at the designed position.
void SetDesignedGeometry(QWidget* window, const QPoint& position, const QSize& outer);

} // namespace ui
