/*
 * Drives the real entry and report windows by clicking their buttons and checks which date, week
 * caption and area each window hands to the next. The windows pass these values through the shared
 * selection in App(), so the tests read it while a dialog is open as well as after it closes.
 * Dialogs are modal: a click that opens one does not return until it is closed, so the reaction to
 * it is queued with ui::Script beforehand. Queued actions are taken in the order the dialogs open,
 * also when one opens from inside another's action.
 */
#include "app/app_state.h"
#include "entry/area_choice_window.h"
#include "entry/inspection_sheet_window.h"
#include "entry/week_days_window.h"
#include "main_window/main_window.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_size.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "store/term_build.h"
#include "support/work_folder.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Finds the button by object name, not by its caption, at any depth below the window. QVERIFY2
// returns only from this helper, so after a missing button the test is marked failed but the
// caller carries on.
void Click(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// An absent label yields a visible marker instead of a null access, so the caller's comparison
// fails with readable text.
QString LabelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// Types a score into a cell as the user does: select the cell, type, press Enter. Each key goes to
// the widget that has the focus, as the first key hands it to the cell's editor.
void TypeScore(InspectionSheetWindow* sheet, int row, int column, const QString& text) {
    grid::GridView* view = sheet->GridView();
    // Focus counts only within the active window; without this, focusWidget() could be null or
    // belong to another window.
    QApplication::setActiveWindow(sheet);
    view->setFocus();
    view->setCurrentIndex(sheet->Grid()->index(row, column));
    // Asked again for every key, because the focus moves from the view to the cell's editor after
    // the first one. A widget fetched once would go stale.
    auto focused = [view] { return QApplication::focusWidget() ? QApplication::focusWidget() : view; };
    // The keys are sent as Latin-1 characters, which suits scores such as "9.5"; other text would
    // not survive toLatin1().
    for (const QChar ch : text)
        QTest::keyClick(focused(), ch.toLatin1());
    QTest::keyClick(focused(), Qt::Key_Return);
}

} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and the _data slot, which it
// calls itself.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and before each data row, so no selection left by an earlier one leaks
    // in through App().
    void init() {
        ResetAppState();
        ui::Script::Start();
    }
    void cleanup() { ui::Script::Stop(); }

    // Paired by name with the test below, which runs once per row. The rows cross a month end, a
    // year end and 29 February; the last starts in midweek.
    void weekDaysRunOnFromTheFirstDate_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("month end") << "2017年8月28日"
                                   << QStringList{"2017年8月28日", "2017年8月29日", "2017年8月30日", "2017年8月31日",
                                                  "2017年9月1日",  "2017年9月2日",  "2017年9月3日"};
        QTest::newRow("year end") << "2018年12月31日"
                                  << QStringList{"2018年12月31日", "2019年1月1日", "2019年1月2日", "2019年1月3日",
                                                 "2019年1月4日",   "2019年1月5日", "2019年1月6日"};
        QTest::newRow("leap day") << "2016年2月29日"
                                  << QStringList{"2016年2月29日", "2016年3月1日", "2016年3月2日", "2016年3月3日",
                                                 "2016年3月4日",  "2016年3月5日", "2016年3月6日"};
        QTest::newRow("wednesday start") << "2017年9月20日"
                                         << QStringList{"2017年9月20日", "2017年9月21日", "2017年9月22日",
                                                        "2017年9月23日", "2017年9月24日", "2017年9月25日",
                                                        "2017年9月26日"};
    }
    void weekDaysRunOnFromTheFirstDate() {
        QFETCH(QString, first);
        QFETCH(QStringList, labels);
        App().selection.SelectedDateText = first;
        WeekDaysWindow window;
        QCOMPARE(window.size(), ui::DesignedClientSize(QSize(446, 345)));
        // Day labels are numbered from 1 and the list from 0, so label 7 is compared with
        // labels[6].
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(window.DateLabel(day)->text(), labels[day - 1]);
        // The button captions are fixed and do not follow the date: the row starting on Wednesday
        // 20 September 2017 still expects 星期一 on the first button.
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(), QStringLiteral("星期一"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮7"))->text(), QStringLiteral("星期日"));
    }

    void areaWindowShowsTheWeekdayAndHandsOnTheKeys() {
        App().selection.SelectedDateText = QStringLiteral("2020年3月1日");
        AreaChoiceWindow window;
        QCOMPARE(LabelText(&window, "透明标签1"), QStringLiteral("2020年3月1日"));
        QCOMPARE(LabelText(&window, "透明标签2"), QStringLiteral("星期日"));
        const char* const keys[][2] = {{"按钮1", "男生寝室"}, {"按钮2", "女生寝室"}, {"按钮3", "教室、卫生区"}};
        for (const auto& [button, key] : keys) {
            QString areaSeen;
            QString dateSeen;
            // The selection is captured while the sheet is open, which is when the sheet relies on
            // it. The locals captured by reference are still alive, as the action runs inside the
            // Click below.
            ui::Script::QueueModalAction([&](QDialog* sheet) {
                areaSeen = App().selection.SelectedArea;
                dateSeen = App().selection.SelectedDateText;
                sheet->reject();
            });
            // The window was built with 1 March. Seeing that date again in the sheet shows that
            // the button writes the window's own date back instead of passing on the current
            // selection.
            App().selection.SelectedDateText = QStringLiteral("2020年3月5日"); // moved on by a sheet meanwhile
            Click(&window, button);
            QCOMPARE(areaSeen, QString::fromUtf8(key));
            QCOMPARE(dateSeen, QStringLiteral("2020年3月1日"));
        }
    }

    // Each day button opens the area window on the date above it; "本月统计" still takes the week's first
    // date, in August, after September days were picked.
    void dayButtonsAndMonthStatsReadTheirOwnLabels() {
        WorkFolder folder;
        App().selection.SelectedDateText = QStringLiteral("2017年8月28日");
        WeekDaysWindow window;
        const QStringList expected{"2017年8月28日", "2017年8月29日", "2017年8月30日", "2017年8月31日",
                                   "2017年9月1日",  "2017年9月2日",  "2017年9月3日"};
        QStringList shown;
        for (int day = 1; day <= 7; ++day) {
            ui::Script::QueueModalAction([&](QDialog* areas) {
                shown << LabelText(areas, "透明标签1");
                areas->reject();
            });
            // The temporary byte array lives until the end of the full expression, so the pointer
            // stays valid throughout Click, including the dialog opened inside it.
            Click(&window, QByteArray("按钮" + QByteArray::number(day)).constData());
        }
        QCOMPARE(shown, expected);

        QString monthDate;
        QString monthTitle;
        ui::Script::QueueModalAction([&](QDialog* dialog) {
            // If another kind of dialog opens, the title stays empty and the comparison below
            // fails.
            if (auto* report = qobject_cast<MonthlyReportWindow*>(dialog))
                monthTitle = report->Title()->text();
            monthDate = App().selection.SelectedDateText;
            dialog->reject();
        });
        Click(&window, "按钮9");
        // The last day picked was 3 September, so a button using the latest choice would give
        // September here and in the title.
        QCOMPARE(monthDate, QStringLiteral("2017年8月28日"));
        QCOMPARE(monthTitle, QStringLiteral("八月卫生统计"));
        QCOMPARE(window.DateLabel(7)->text(), QStringLiteral("2017年9月3日"));
    }

    void weekAndTermButtonsHandOnCaptionAndDate() {
        WorkFolder folder;
        QVERIFY(folder.CopyTemplateAs());
        // Builds a term with one class, starting on Monday 4 September 2017 and lasting 20 weeks;
        // the dates expected below are counted from that day.
        QVERIFY(store::BuildTermRecords(folder.File(QStringLiteral("sys.mdb")), {QStringLiteral("一班")},
                                        QDate(2017, 9, 4), QStringLiteral("20")));
        MainWindow window;

        QString dateSeen;
        ui::Script::QueueModalAction([&](QDialog* report) {
            dateSeen = App().selection.SelectedDateText;
            report->reject();
        });
        Click(&window, "按钮6");
        QCOMPARE(dateSeen, TermMarker);
        // No week has been chosen since init() reset the state, so the term button must leave the
        // caption empty.
        QVERIFY(App().selection.SelectedWeekCaption.isEmpty());

        struct Expected {
            int week;
            const char* caption;
            const char* date;
        };
        // Week n starts 7 * (n - 1) days after the term's first day: week 3 is 4 + 14 = 18
        // September, and week 20 is 133 days on, 15 January 2018, across the year end.
        for (const Expected& e : {Expected{3, "第三周", "2017年9月18日"}, Expected{20, "第二十周", "2018年1月15日"}}) {
            QStringList shown;
            ui::Script::QueueModalAction([&](QDialog* days) {
                shown << App().selection.SelectedWeekCaption << LabelText(days, "透明标签1")
                      << LabelText(days, "透明标签7");
                days->reject();
            });
            QTest::mouseClick(window.WeekButton(e.week), Qt::LeftButton);
            // value() gives an empty string when the action never ran, so the test fails on the
            // comparison instead of indexing past the end.
            QCOMPARE(shown.value(0), QString::fromUtf8(e.caption));
            QCOMPARE(shown.value(1), QString::fromUtf8(e.date));
        }
        ui::Script::QueueModalAction([](QDialog* report) { report->reject(); });
        Click(&window, "按钮6");
        // The term button replaces only the date with the marker; the caption of the week opened
        // last stays in the selection.
        QCOMPARE(App().selection.SelectedWeekCaption, QStringLiteral("第二十周"));
        QCOMPARE(App().selection.SelectedDateText, TermMarker);
    }

    // One inspection from the main window to the week report, through the real windows.
    void roadOfOneInspection() {
        WorkFolder folder;
        QVERIFY(folder.CopyTemplateAs());
        QVERIFY(store::BuildTermRecords(folder.File(QStringLiteral("sys.mdb")),
                                        {QStringLiteral("一班"), QStringLiteral("二班")}, QDate(2017, 9, 4),
                                        QStringLiteral("20")));
        MainWindow window;
        QString sheetTitle;
        QString reportBoys;
        QString reportTitle;
        // The first click returns only after the area window, and the sheet opened from it, have
        // closed. The week report therefore opens last and reads scores already saved, which is
        // why its action is queued fourth.
        ui::Script::QueueModalAction([&](QDialog* days) {
            Click(days, "按钮2"); // 星期二
            Click(days, "按钮8"); // 本周统计
            days->reject();
        });
        ui::Script::QueueModalAction([&](QDialog* areas) {
            Click(areas, "按钮1"); // 男生寝室
            areas->reject();
        });
        ui::Script::QueueModalAction([&](QDialog* dialog) {
            auto* sheet = qobject_cast<InspectionSheetWindow*>(dialog);
            QVERIFY(sheet);
            sheetTitle = LabelText(sheet, "透明标签2") + QLatin1Char('|') + LabelText(sheet, "透明标签1");
            // Second class, five boys' dormitory items.
            const QStringList scores{"9.5", "8", "10", "7", "9"};
            // Column 0 is skipped; the five scores go into columns 1 to 5.
            for (int c = 1; c <= 5; ++c)
                TypeScore(sheet, 2, c, scores[c - 1]);
            Click(sheet, "按钮1"); // 保存
            sheet->close();
        });
        ui::Script::QueueModalAction([&](QDialog* dialog) {
            auto* report = qobject_cast<TotalsReportWindow*>(dialog);
            QVERIFY(report);
            reportTitle = report->Title()->text();
            // Row 2 is the second class here as well, and column 1 should hold the sum of the
            // typed scores: 9.5 + 8 + 10 + 7 + 9 = 43.5.
            reportBoys = report->Grid()->CellText(2, 1);
            report->reject();
        });
        QTest::mouseClick(window.WeekButton(3), Qt::LeftButton);
        // An action left over would mean that one of the four dialogs never opened.
        QCOMPARE(ui::Script::PendingCount(), 0);
        QCOMPARE(sheetTitle, QStringLiteral("男生寝室检查记载表|2017年9月19日 星期二"));
        QCOMPARE(reportTitle, QStringLiteral("第三周卫生统计"));
        QCOMPARE(reportBoys, QStringLiteral("43.5"));
        // Closing after 保存 must not raise the save question, so the sheet has to count as
        // unchanged once it is saved.
        QVERIFY2(!ui::Script::Asked().contains(QStringLiteral("是否保存！")), "saved before closing");
    }

    // "前一天" moves the sheet only: the area window and "本周统计" keep their own dates.
    void dayMovesStayOnTheSheet() {
        WorkFolder folder;
        QVERIFY(folder.CopyTemplateAs());
        QVERIFY(store::BuildTermRecords(folder.File(QStringLiteral("sys.mdb")), {QStringLiteral("一班")},
                                        QDate(2017, 9, 4), QStringLiteral("20")));
        MainWindow window;
        // Filled in the order things happen, not in the order the actions are queued: the first
        // sheet adds its entry before the area window reads its own label.
        QStringList seen;
        ui::Script::QueueModalAction([&](QDialog* days) {
            Click(days, "按钮2");
            Click(days, "按钮8");
            days->reject();
        });
        ui::Script::QueueModalAction([&](QDialog* areas) {
            Click(areas, "按钮1");
            seen << LabelText(areas, "透明标签1");
            Click(areas, "按钮2"); // 女生寝室, again on the area window's own date
            areas->reject();
        });
        ui::Script::QueueModalAction([&](QDialog* sheet) {
            Click(sheet, "按钮2"); // 前一天
            seen << LabelText(sheet, "透明标签1");
            sheet->close();
        });
        // The second sheet must open on Tuesday 19 September, although the first one had moved
        // back to Monday the 18th.
        ui::Script::QueueModalAction([&](QDialog* sheet) {
            seen << LabelText(sheet, "透明标签1");
            sheet->close();
        });
        ui::Script::QueueModalAction([&](QDialog* dialog) {
            auto* report = qobject_cast<TotalsReportWindow*>(dialog);
            const grid::GridModel& grid = *report->Grid();
            // The last row carries the final day of the week, 18 + 6 = 24 September, written with
            // dashes unlike the window labels.
            seen << grid.CellText(grid.RowCount() - 1, 0);
            report->reject();
        });
        QTest::mouseClick(window.WeekButton(3), Qt::LeftButton);
        QCOMPARE(seen, QStringList({QStringLiteral("2017年9月18日 星期一"), QStringLiteral("2017年9月19日"),
                                    QStringLiteral("2017年9月19日 星期二"), QStringLiteral("2017-9-24")}));
    }
};

// Creates the QApplication that the widgets need and runs the tests. The .moc include below is
// required because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(NavigationTest)
#include "navigation_guitest.moc"
