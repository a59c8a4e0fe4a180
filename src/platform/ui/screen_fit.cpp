#include "platform/ui/screen_fit.h"

#include "platform/ui/window_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// The screen the window opens on: the one at its designed place, else the one it stands on.
QScreen* ScreenOf(const QWidget* window, const QPoint& designedPosition) {
    if (QScreen* screen = QGuiApplication::screenAt(designedPosition))
        return screen;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The window system's frame, once it is known; until then the frame the design counts with.
QMargins FrameMarginsOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    return margins.isNull() ? DesignedFrameMargins() : margins;
}

} // namespace

ScreenFit::ScreenFit(QWidget* window, QWidget* grid, int minimumGridHeight)
    : QObject(window), m_window(window), m_grid(grid),
      m_designedFrame(window->pos(), window->size().grownBy(DesignedFrameMargins())),
      m_designedGridHeight(grid->height()), m_minimumGridHeight(minimumGridHeight) {
    const int gridBottom = grid->y() + grid->height();
    for (QWidget* unit : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (unit != grid && unit->y() >= gridBottom)
            m_lowerUnits.push_back({unit, unit->y()});
    window->installEventFilter(this);
}

void ScreenFit::SetDesignedSize(const QSize& outer) {
    m_designedFrame.setSize(outer);
    // A hidden window takes its designed size; it is placed when it is shown.
    if (m_window->isVisible())
        Apply();
    else
        m_window->setFixedSize(DesignedClientSize(outer));
}

void ScreenFit::Apply() {
    const WindowDesign design{m_designedFrame, m_designedGridHeight, m_minimumGridHeight};
    const QScreen* screen = ScreenOf(m_window, m_designedFrame.topLeft());
    const QRect available = screen ? screen->availableGeometry() : m_designedFrame;
    m_frameMargins = FrameMarginsOf(m_window);
    m_placement = PlaceWindow(design, available, m_frameMargins);

    m_window->setFixedSize(m_placement.client.size());
    // A top-level window's position is that of its frame.
    m_window->move(m_placement.frame.topLeft());
    if (m_grid)
        m_grid->resize(m_grid->width(), m_placement.gridHeight);
    for (const LowerUnit& lower : m_lowerUnits)
        if (lower.unit)
            lower.unit->move(lower.unit->x(), lower.designedTop - m_placement.heightGivenUp);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Show) {
        Apply();
        // Some window systems tell the frame only once the window is on the screen: placed again then.
        QTimer::singleShot(0, this, [this] {
            if (m_window->isVisible() && FrameMarginsOf(m_window) != m_frameMargins)
                Apply();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
