#include "platform/ui/window_size.h"

#include <QWidget>

namespace ui {

void SetDesignedSize(QWidget* window, const QSize& outer) { window->setFixedSize(DesignedClientSize(outer)); }

void SetDesignedGeometry(QWidget* window, const QPoint& position, const QSize& outer) {
    SetDesignedSize(window, outer);
    // A top-level window's position is that of its frame.
    window->move(position);
}

} // namespace ui
