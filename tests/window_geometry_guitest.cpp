/*
 * Shows real windows and measures their laid-out widgets against fixed pixel figures from the
 * design. One data-driven test runs a table of window factories through the same size and
 * blank-margin checks; two further tests look inside the settings window, at its grid and its skin
 * number box. Every run gets its own test folder and the same selection in the shared App() state,
 * set up before a window is made. Geometry is read only after the window has been exposed.
 */
#include "app/app_state.h"
#include "entry/area_choice_window.h"
#include "entry/inspection_sheet_window.h"
#include "entry/week_days_window.h"
#include "main_window/main_window.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/window_size.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "settings/settings_grid.h"
#include "settings/settings_window.h"
#include "settings/skin_number_box.h"
#include "support/window_test_folder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

} // namespace

// Lets QtTest keep a factory in a data column and fetch it again. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace, which is closed and reopened around
// it.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// The rectangle that holds every unit the window shows.
QRect UnitsBoundingBox(const QWidget& window) {
    QRect box;
    // Direct children only: a deeper widget's geometry counts from its own parent, not from the
    // window, and would spoil the union. Hidden units are left out. With no visible unit the box
    // stays empty.
    for (const QWidget* unit : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (unit->isVisibleTo(&window))
            box |= unit->geometry();
    return box;
}

} // namespace

// Each window's designed size counts its frame and caption bar: the client area holds the units with
// the blank margins of the design, no strip below or beside them and no unit cut off.
class WindowGeometryTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test function and again before every data row, so no row sees
    // a selection changed by an earlier one.
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        App().selection.SelectedDateText = QStringLiteral("2023年9月4日");
        App().selection.SelectedWeekCaption = QStringLiteral("第一周");
        App().selection.SelectedArea = QStringLiteral("男生寝室");
    }
    void cleanup() { m_folder.reset(); }

    void clientAreaFitsTheUnits_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QSize>("designedSize");
        // The blank right of and below the farthest units in the design; negative where a unit is
        // designed to reach past the edge (the main window's group box hides its side edges).
        QTest::addColumn<QSize>("designedBlank");
        // Wraps each lambda in the exact type of the "make" column, which QtTest checks when a row
        // is filled. The rows hold factories, not windows, because the table is filled before
        // init() runs; each window is made later, within its own row's folder.
        const auto make = [](auto maker) { return WindowMaker(maker); };
        // The blank is client size minus the farthest unit edge: 745 - 6 = 739 wide with units
        // reaching 741 gives -2, and 508 - 33 = 475 with units reaching 475 gives 0.
        QTest::newRow("main window") << make([] { return std::make_unique<MainWindow>(); }) << QSize(745, 508)
                                     << QSize(739 - 741, 475 - 475);
        QTest::newRow("settings") << make([] { return std::make_unique<SettingsWindow>(); }) << QSize(490, 469)
                                  << QSize(484 - 480, 436 - 416);
        QTest::newRow("week days") << make([] { return std::make_unique<WeekDaysWindow>(); }) << QSize(446, 345)
                                   << QSize(440 - 416, 312 - 304);
        QTest::newRow("area choice") << make([] { return std::make_unique<AreaChoiceWindow>(); }) << QSize(380, 250)
                                     << QSize(374 - 334, 217 - 128);
        QTest::newRow("inspection sheet") << make([] { return std::make_unique<InspectionSheetWindow>(); })
                                          << QSize(566, 776) << QSize(560 - 544, 743 - 736);
        QTest::newRow("totals report") << make([] { return std::make_unique<TotalsReportWindow>(); }) << QSize(565, 785)
                                       << QSize(559 - 528, 752 - 736);
        QTest::newRow("monthly report") << make([] { return std::make_unique<MonthlyReportWindow>(); })
                                        << QSize(565, 785) << QSize(559 - 528, 752 - 736);
    }
    void clientAreaFitsTheUnits() {
        QFETCH(WindowMaker, make);
        QFETCH(QSize, designedSize);
        QFETCH(QSize, designedBlank);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QSize client = window->size();
        // The designed frame takes 6 pixels of width and 33 of height, so settings at 490 x 469
        // must have a client area of 484 x 436.
        QCOMPARE(client, QSize(designedSize.width() - 6, designedSize.height() - 33));
        const QRect units = UnitsBoundingBox(*window);
        // Uses x + width because QRect::right() is one pixel less than the true edge.
        const QSize blank(client.width() - (units.x() + units.width()), client.height() - (units.y() + units.height()));
        constexpr int kFewPixels = 3;
        QVERIFY2(blank.width() <= designedBlank.width() + kFewPixels &&
                     blank.height() <= designedBlank.height() + kFewPixels,
                 qPrintable(QStringLiteral("a blank strip of %1 x %2 beside or under the units")
                                .arg(blank.width())
                                .arg(blank.height())));
        // The lower limit is zero, or the designed overhang where that is negative. The main
        // window's width blank may thus run from -2 to 1, that of settings from 0 to 7.
        QVERIFY2(blank.width() >= std::min(0, designedBlank.width()) &&
                     blank.height() >= std::min(0, designedBlank.height()),
                 "a unit is cut off by the window's edge");
    }

    // "按现行时间" shows whole, and the five columns stay inside the grid's designed rectangle,
    // also after a settings file written with other column widths has been loaded.
    void settingsGridShowsItsLabelsWhole() {
        {
            // The inner scope destroys this window before the second one is made, leaving only the
            // saved file behind.
            SettingsWindow first;
            first.Grid()->SetColumnWidth(settings_grid::WeekLabelColumn, 0);
            first.Grid()->SetColumnWidth(settings_grid::FlagColumn, 0);
            QVERIFY(first.Grid()->SaveToFile(DataFile(QStringLiteral("data"))));
        }
        SettingsWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid::GridView* view = window.GridView();
        QCOMPARE(view->geometry(), QRect(16, 32, 352, 344));
        // A scroll range of zero means the columns together are no wider than the viewport.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        const QModelIndex cell = view->model()->index(settings_grid::ByCurrentTimeRow, settings_grid::WeekLabelColumn);
        // visualRect() is in viewport coordinates, so the row must be scrolled into view before
        // its rectangle can lie inside the viewport.
        view->scrollTo(cell);
        const QRect rect = view->visualRect(cell);
        QVERIFY(view->viewport()->rect().contains(rect));
        // Qt's item delegate insets text by this style metric plus one pixel on both sides; a
        // metric of 2 takes 2 * (2 + 1) = 6 pixels from the cell.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        QVERIFY2(view->fontMetrics().horizontalAdvance(QStringLiteral("按现行时间")) + margins <= rect.width(),
                 "按现行时间 is cut short");
    }

    // The adjuster's arrows lie inside the skin number's designed 40 x 24, beside the digits.
    void skinArrowsStayInsideTheDesignedBox() {
        SettingsWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const SkinNumberBox* box = window.findChild<SkinNumberBox*>();
        QCOMPARE(box->geometry(), QRect(416, 383, 40, 24));
        // An arrow's geometry is relative to its parent, so it is compared with rect(), which
        // starts at 0,0, and not with the box's own position in the window.
        for (const QToolButton* arrow : box->findChildren<QToolButton*>())
            QVERIFY(box->rect().contains(arrow->geometry()));
        const QLineEdit* edit = box->Edit();
        QVERIFY(edit->fontMetrics().horizontalAdvance(QStringLiteral("33")) < edit->width() - 8);
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
};

// The .moc include below must stay: Q_OBJECT is used in a .cpp file, so the class's meta-object
// code is compiled in here.
QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_guitest.moc"
