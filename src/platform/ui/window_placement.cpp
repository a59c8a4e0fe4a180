#include "platform/ui/window_placement.h"

#include "platform/ui/window_size.h"

#include <algorithm>

namespace ui {

namespace {

// The start that keeps [start, start + length) inside [low, high), moved as little as possible; where the
// length does not fit, the low edge wins, so that the window's caption and left edge stay reachable.
int FitStart(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

} // namespace

QMargins DesignedFrameMargins() { return {FrameWidth, CaptionHeight, FrameWidth, FrameWidth}; }

WindowPlacement PlaceWindow(const WindowDesign& design, const QRect& available, const QMargins& frameMargins) {
    const QSize client = DesignedClientSize(design.frame.size());
    const int width = client.width() + frameMargins.left() + frameMargins.right();
    const int designedHeight = client.height() + frameMargins.top() + frameMargins.bottom();
    const int heightToSpare = std::max(0, design.gridHeight - design.minimumGridHeight);
    const int heightGivenUp = std::clamp(designedHeight - available.height(), 0, heightToSpare);
    const int height = designedHeight - heightGivenUp;

    WindowPlacement placed;
    placed.frame = QRect(FitStart(design.frame.left(), width, available.left(), available.left() + available.width()),
                         FitStart(design.frame.top(), height, available.top(), available.top() + available.height()),
                         width, height);
    placed.client = placed.frame.marginsRemoved(frameMargins);
    placed.gridHeight = design.gridHeight - heightGivenUp;
    placed.heightGivenUp = heightGivenUp;
    return placed;
}

} // namespace ui
