// Runs on an offscreen screen of 1366 x 768 (support/screen_1366x768.json), the commonest laptop screen in
// school offices, and again on 1920 x 1080 at QT_SCALE_FACTOR 1.5, which leaves 1280 x 720 (see
// tests/CMakeLists.txt; SMALL_SCREEN names the screen's size in Qt's pixels). The screen tells no window
// frame, so the windows count with the designed one: a 30-pixel caption and 3-pixel edges, as on Windows.
#include "app/app_state.h"
#include "entry/area_choice_window.h"
#include "entry/inspection_sheet_window.h"
#include "entry/week_days_window.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_size.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "support/inspection_rows.h"
#include "support/window_test_folder.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using WindowMaker = std::function<std::unique_ptr<QDialog>()>;

const QDate kMonday(2023, 9, 4);

QRect OnScreen(const QWidget& unit) { return QRect(unit.mapToGlobal(QPoint(0, 0)), unit.size()); }

// Closes the shown window however its checks ended, so that a failed check ends the test.
struct RejectAtEnd {
    QDialog* dialog;
    ~RejectAtEnd() { dialog->reject(); }
};

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(m_folder->CopyTemplateAs());
        // Forty classes: more rows than any of the grids shows at once.
        for (int n = 1; n <= 40; ++n)
            QVERIFY(InsertInspectionRows(m_folder->File(QStringLiteral("sys.mdb")), QStringLiteral("%1班").arg(n),
                                         kMonday, 7));
        App().selection.SelectedDateText = QStringLiteral("2023年9月4日");
        App().selection.SelectedWeekCaption = QStringLiteral("第一周");
        App().selection.SelectedArea = QStringLiteral("男生寝室");
        App().WeekStartDates = {QStringLiteral("2023年9月4日")};
    }
    void cleanup() { m_folder.reset(); }

    void theScreenIsTheSmallOne() {
        const QStringList size = qEnvironmentVariable("SMALL_SCREEN").split(QLatin1Char('x'));
        QCOMPARE(size.size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(),
                 QRect(0, 0, size.at(0).toInt(), size.at(1).toInt()));
    }

    // The sheet and the reports are taller than the screen: each moves up, its grid gives up the height
    // that is still missing and scrolls, and every button and the remarks stay on the screen.
    void tallWindowsKeepEveryUnitOnTheScreen_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QStringList>("lowerUnits");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("designedGridHeight");
        const auto make = [](auto maker) { return WindowMaker(maker); };
        QTest::newRow("week report") << make([] { return std::make_unique<TotalsReportWindow>(); })
                                     << QStringList{"按钮2", "按钮1"} << QStringList{"按钮2", "按钮1"} << 640;
        QTest::newRow("monthly report") << make([] { return std::make_unique<MonthlyReportWindow>(); })
                                        << QStringList{"按钮2", "按钮1"} << QStringList{"按钮2", "按钮1"} << 640;
        QTest::newRow("inspection sheet") << make([] { return std::make_unique<InspectionSheetWindow>(); })
                                          << QStringList{"透明标签3区域"} << QStringList{"按钮1", "按钮2", "按钮3"}
                                          << 648;
    }
    void tallWindowsKeepEveryUnitOnTheScreen() {
        QFETCH(WindowMaker, make);
        QFETCH(QStringList, lowerUnits);
        QFETCH(QStringList, buttons);
        QFETCH(int, designedGridHeight);
        const std::unique_ptr<QDialog> window = make();
        const QRect screen = window->screen()->availableGeometry();
        bool checked = false;
        ui::Script::QueueModalAction([&](QDialog* shown) {
            const RejectAtEnd closer{shown};
            checked = true;
            // Up to the screen's top, at its designed left, and exactly as tall as the screen leaves room for
            // with the designed caption and edges.
            QVERIFY(screen.contains(shown->frameGeometry()));
            QCOMPARE(shown->frameGeometry().topLeft(), QPoint(50, 0));
            QCOMPARE(shown->height(), screen.height() - ui::CaptionHeight - ui::FrameWidth);
            for (const QString& name : buttons + lowerUnits) {
                auto* unit = shown->findChild<QWidget*>(name);
                QVERIFY2(unit && unit->isVisible(), qPrintable(name));
                QVERIFY2(screen.contains(OnScreen(*unit)), qPrintable(name + " lies on the screen"));
                QVERIFY2(shown->rect().contains(unit->geometry()), qPrintable(name + " lies inside the window"));
            }
            auto* grid = shown->findChild<grid::GridView*>(QStringLiteral("高级表格1"));
            QVERIFY(grid->height() < designedGridHeight);
            for (const QString& name : lowerUnits) {
                const QWidget* unit = shown->findChild<QWidget*>(name);
                QVERIFY2(unit->y() >= grid->y() + grid->height(), qPrintable(name + " stays below the grid"));
            }
            // The grid scrolls to its last row.
            QVERIFY(grid->verticalScrollBar()->maximum() > 0);
            const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, 0);
            grid->scrollTo(last);
            QVERIFY(grid->viewport()->rect().contains(grid->visualRect(last)));
        });
        ui::ExecModal(window.get());
        QVERIFY(checked);
    }

    // "复制" and "打印" of a report are on the screen and answer a click.
    void reportButtonsAnswerOnTheScreen() {
        TotalsReportWindow report;
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        const QRect screen = report.screen()->availableGeometry();
        for (const char* name : {"按钮2", "按钮1"}) {
            auto* button = report.findChild<QPushButton*>(QString::fromUtf8(name));
            QVERIFY(screen.contains(OnScreen(*button)));
            const QPoint centre = button->mapToGlobal(button->rect().center());
            QCOMPARE(QApplication::widgetAt(centre), button);
        }
    }

    // The windows that fit keep their designed size.
    void smallWindowsKeepTheirDesign_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QSize>("designedSize");
        const auto make = [](auto maker) { return WindowMaker(maker); };
        QTest::newRow("week days") << make([] { return std::make_unique<WeekDaysWindow>(); }) << QSize(446, 345);
        QTest::newRow("area choice") << make([] { return std::make_unique<AreaChoiceWindow>(); }) << QSize(380, 250);
    }
    void smallWindowsKeepTheirDesign() {
        QFETCH(WindowMaker, make);
        QFETCH(QSize, designedSize);
        const std::unique_ptr<QDialog> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), ui::DesignedClientSize(designedSize));
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_guitest.moc"
