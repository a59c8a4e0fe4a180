#pragma once

#include "platform/ui/window_placement.h"

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

namespace ui {

// Keeps a window of fixed designed size on the screen it opens on (PlaceWindow): each time it is shown it
// is placed within the screen's available area, and where it is too tall its grid gives up height and
// scrolls, while the units below the grid move up with the window's lower edge.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    // The window has its designed geometry (SetDesignedGeometry) and its units stand where designed: the
    // units whose top lies at or below the grid's lower edge are the ones that move up.
    ScreenFit(QWidget* window, QWidget* grid, int minimumGridHeight);

    // For a window whose designed outer size changes with what it shows; a shown window is placed again.
    void SetDesignedSize(const QSize& outer);
    // Lays the window out for its screen now; runs by itself each time the window is shown.
    void Apply();
    const WindowPlacement& Placement() const { return m_placement; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LowerUnit {
        QPointer<QWidget> unit;
        int designedTop;
    };

    QWidget* m_window;
    QPointer<QWidget> m_grid;
    QRect m_designedFrame;
    int m_designedGridHeight;
    int m_minimumGridHeight;
    QVector<LowerUnit> m_lowerUnits;
    // The frame that the last placement counted with.
    QMargins m_frameMargins;
    WindowPlacement m_placement;
};

} // namespace ui
