/*
 * Drives the main window and the settings window it opens through their slots, buttons and child
 * widgets, over files that each test lays down first. A test prepares the settings grid file, the
 * heading and the inspection records, and only then builds the window, because construction
 * already reads them. Password prompts are answered from a scripted queue, and a settable clock
 * stands in for the time of day, so the midnight refresh is stepped by hand: a tick starts the
 * pause, the test stops it, moves the clock and calls the elapsed slot. Results are read back from
 * the widgets and from the saved files.
 */
#include "main_window/main_window.h"

#include "app/app_state.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"
#include "platform/ui/window_size.h"
#include "settings/password_rules.h"
#include "settings/settings_grid.h"
#include "settings/settings_window.h"
#include "support/inspection_rows.h"
#include "support/fixed_clock.h"
#include "support/work_folder.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A settings file as the settings window saves it, with the given flags.
void WriteSettingsFile(const WorkFolder& folder, const QVector<int>& disabledWeeks, bool byCurrentTime) {
    // The grid starts at the size and with the fixed cells the settings window uses, so the flags
    // below land beside their labels.
    grid::GridModel model(settings_grid::InitialRowCount, settings_grid::ColumnCount);
    settings_grid::WriteFixedCells(model);
    // The week number is also the row number: week 2 has its flag in row 2, and week 20 its label
    // in row 20. A listed week gets true, which means disabled.
    for (int week : disabledWeeks)
        model.SetCell(week, settings_grid::FlagColumn, grid::CellType::Logical, true);
    model.SetCell(settings_grid::ByCurrentTimeRow, settings_grid::FlagColumn, grid::CellType::Logical, byCurrentTime);
    QVERIFY(model.SaveToFile(folder.File(QStringLiteral("data"))));
}

// The weeks come in ascending order, so a test can compare the whole list and catches a wrongly
// enabled week as well as a missing one.
QVector<int> EnabledWeeks(const MainWindow& window) {
    QVector<int> weeks;
    for (int n = 1; n <= 20; ++n)
        if (window.WeekButton(n)->isEnabled())
            weeks << n;
    return weeks;
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it. A
// slot whose name ends in _data fills the table for the slot of the same name.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The tests share one process and one application state, so week dates or a data directory
        // left by an earlier test would otherwise carry over.
        ResetAppState();
        ui::Script::Start();
    }
    // Runs after a failed test too, so a queue started in init does not outlive its test.
    void cleanup() { ui::Script::Stop(); }

    void layoutFollowsTheDesign() {
        // Declared before the window, so the folder is destroyed after it. The other tests keep
        // the same order.
        WorkFolder folder;
        MainWindow window;
        QCOMPARE(window.size(), ui::DesignedClientSize(QSize(745, 508)));
        QCOMPARE(window.WeekButton(1)->text(), QStringLiteral("第一周"));
        QCOMPARE(window.WeekButton(20)->text(), QStringLiteral("第二十周"));
        QCOMPARE(window.WeekButton(20)->geometry(), QRect(545, 320, 152, 30));
        QCOMPARE(window.WeekButton(7)->geometry(), QRect(368, 98, 152, 30));
        QCOMPARE(window.WeekLabel(11)->geometry(), QRect(393, 200, 100, 24));
        auto* term = window.findChild<QPushButton*>(QStringLiteral("按钮6"));
        auto* settings = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
        // findChild gives null for a missing name; checking here turns that into a failed test
        // instead of a crash in the lines below.
        QVERIFY(term && settings);
        QCOMPARE(term->text(), QStringLiteral("学期总计"));
        QCOMPARE(settings->text(), QStringLiteral("设置"));
        QCOMPARE(term->geometry(), QRect(424, 429, 80, 24));
    }

    void setUpShowsHeadingWeekDatesAndFlags() {
        WorkFolder folder;
        // The heading has to be in the file before the window is built, since the label is
        // compared without any further call.
        QVERIFY(ini::WriteItem(folder.File(QStringLiteral("sys.ini")), QStringLiteral("sys"), QStringLiteral("标题"),
                               QStringLiteral("实验中学卫生检查")));
        QVERIFY(folder.CopyTemplateAs());
        // Records that begin on a Wednesday: week one is the Monday after.
        QVERIFY(InsertInspectionRows(folder.File(QStringLiteral("sys.mdb")), QStringLiteral("一班"),
                                     QDate(2017, 8, 30), 150));
        // With the current-time flag off, the week flags decide: weeks 2 and 5 are disabled and
        // the other 18 stay enabled.
        WriteSettingsFile(folder, {2, 5}, false);

        MainWindow window;
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("透明标签"))->text(), QStringLiteral("实验中学卫生检查"));
        QCOMPARE(App().DataDirectory, QDir::currentPath());
        QCOMPARE(App().WeekStartDates.size(), 20);
        QCOMPARE(window.WeekLabel(1)->text(), QStringLiteral("2017年9月4日"));
        // Week 20 begins 19 weeks, or 133 days, after 4 September 2017, which is 15 January 2018;
        // the count has to cross the year.
        QCOMPARE(window.WeekLabel(20)->text(), QStringLiteral("2018年1月15日"));
        QVector<int> expected;
        for (int n = 1; n <= 20; ++n)
            if (n != 2 && n != 5)
                expected << n;
        QCOMPARE(EnabledWeeks(window), expected);
        QVERIFY2(!ui::SingleWindow<SettingsWindow>::Find(), "the set-up closes the settings window");
        // Asked lists the prompts shown so far, so an empty list means that starting up put no
        // question to the user.
        QVERIFY(ui::Script::Asked().isEmpty());
    }

    // The folder has settings but no database, so there are no records from which a first Monday
    // could be found.
    void noMondayLeavesEverythingEmptyAndDisabled() {
        WorkFolder folder;
        WriteSettingsFile(folder, {}, false);
        MainWindow window;
        // The list keeps its 20 entries, all empty, so looking a week up by its position still
        // works when no dates are known.
        QCOMPARE(App().WeekStartDates, QStringList(20, QString()));
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(window.WeekLabel(n)->text().isEmpty());
            QVERIFY(!window.WeekButton(n)->isEnabled());
        }
        // Looking for the dates must not create the database file as a side effect.
        QVERIFY(!QFile::exists(folder.File(QStringLiteral("sys.mdb"))));
        QVERIFY(ui::Script::Asked().isEmpty());
    }

    void byCurrentTimeEnablesTheCurrentWeekAndMidnightRefreshMovesIt() {
        WorkFolder folder;
        QVERIFY(folder.CopyTemplateAs());
        QVERIFY(InsertInspectionRows(folder.File(QStringLiteral("sys.mdb")), QStringLiteral("一班"),
                                     QDate(2017, 9, 4), 141));
        // Weeks 1 to 4 are flagged as disabled on purpose. With the current-time flag on, the date
        // alone decides, so weeks 3 and 4 are still enabled when their turn comes.
        WriteSettingsFile(folder, {1, 2, 3, 4}, true);
        auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2017, 9, 24), QTime(8, 5, 3))); // a Sunday
        MainWindow window(clock);
        // Week three runs from Monday 18 to Sunday 24 September, so this checks that its last day
        // still belongs to it.
        QCOMPARE(EnabledWeeks(window), QVector<int>({3}));

        window.OnClockTick();
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("透明标签21"))->text(),
                 QStringLiteral("2017-09-24  08:05:03"));

        // The seconds on either side of 23:59:58 must not start the pause; only that one second
        // does.
        for (const QTime& time : {QTime(23, 59, 57), QTime(23, 59, 59)}) {
            clock->now = QDateTime(QDate(2017, 9, 24), time);
            window.OnClockTick();
            QVERIFY(!window.MidnightPause()->isActive());
        }
        clock->now = QDateTime(QDate(2017, 9, 24), QTime(23, 59, 58));
        window.OnClockTick();
        QVERIFY(window.MidnightPause()->isActive());
        // Stopping the timer and calling its slot directly spares the test the real wait. The
        // clock is set to what the wait would have reached: 23:59:58 plus five seconds is
        // 00:00:03.
        window.MidnightPause()->stop();
        clock->now = QDateTime(QDate(2017, 9, 25), QTime(0, 0, 3)); // Monday of week four
        window.OnMidnightPauseElapsed();
        QCOMPARE(EnabledWeeks(window), QVector<int>({4}));
    }

    void midnightRefreshRereadsEverythingAndClosesOpenSettings() {
        WorkFolder folder;
        QVERIFY(folder.CopyTemplateAs());
        QVERIFY(InsertInspectionRows(folder.File(QStringLiteral("sys.mdb")), QStringLiteral("一班"),
                                     QDate(2017, 9, 4), 141));
        WriteSettingsFile(folder, {}, true);
        auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2017, 9, 19), QTime(23, 59, 58))); // Tuesday
        MainWindow window(clock);
        QCOMPARE(EnabledWeeks(window), QVector<int>({3}));

        // No password is stored in this file, so the empty entry is the right one.
        ui::Script::QueueInput(QString());
        window.OnSettingsClicked();
        SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
        QVERIFY(settings && settings->isVisible());
        // An edit that is never saved. The last check of this test proves that the refresh closes
        // the window without writing it to the file.
        settings->Grid()->SetCell(1, 0, grid::CellType::Text, QStringLiteral("未保存的班级"));
        // Changed on disk after the window has read it, so the new heading can only appear if the
        // refresh reads the file again.
        QVERIFY(ini::WriteItem(folder.File(QStringLiteral("sys.ini")), QStringLiteral("sys"), QStringLiteral("标题"),
                               QStringLiteral("改过的标题")));

        window.OnClockTick();
        window.OnClockTick(); // a second tick in the same second starts no second pause
        QVERIFY(window.MidnightPause()->isActive());
        // The tick itself changes nothing on the window; the week buttons keep their state until
        // the pause has elapsed.
        QVERIFY(window.WeekButton(3)->isEnabled());
        // The pause is a single-shot timer, so the window keeps answering meanwhile.
        QVERIFY(window.MidnightPause()->isSingleShot());
        QCOMPARE(window.MidnightPause()->interval(), 5000);
        window.MidnightPause()->stop();
        clock->now = QDateTime(QDate(2017, 9, 20), QTime(0, 0, 3)); // Wednesday
        window.OnMidnightPauseElapsed();
        // 20 September is still in the week of 18 September, so the refresh must arrive at the
        // same week again.
        QCOMPARE(EnabledWeeks(window), QVector<int>({3}));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("透明标签"))->text(), QStringLiteral("改过的标题"));
        QVERIFY(!ui::SingleWindow<SettingsWindow>::Find());
        grid::GridModel saved(1, 1);
        QVERIFY(saved.LoadFromFile(folder.File(QStringLiteral("data"))));
        QVERIFY(saved.CellText(1, 0).isEmpty());
    }

    void midnightRefreshWaitsWhileTheSettingsWindowAsksAQuestion() {
        WorkFolder folder;
        MainWindow window;
        ui::Script::QueueInput(QString());
        window.OnSettingsClicked();
        SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
        QVERIFY(settings && settings->isVisible());
        // As while "载入成功！！！" or the backup's file dialog is open.
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("载入成功！！！"), QMessageBox::Ok,
                                    settings);
        // Shown with show rather than exec, which would block here, so the modality has to be set
        // by hand to make the box the active modal widget.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        QCOMPARE(QApplication::activeModalWidget(), box);

        window.OnMidnightPauseElapsed();
        // The same window must still be there. The box is its child, so closing the settings
        // window now would take the open question away with it.
        QCOMPARE(ui::SingleWindow<SettingsWindow>::Find(), settings);
        QVERIFY2(window.MidnightPause()->isActive(), "the refresh is tried again");

        // With the box gone nothing is modal any more, and the same call that was put off before
        // now goes through.
        delete box;
        window.MidnightPause()->stop();
        window.OnMidnightPauseElapsed();
        QVERIFY(!ui::SingleWindow<SettingsWindow>::Find());
    }

    void closingTheMainWindowEndsTheProgramWhileTheSettingsWindowIsShown() {
        WorkFolder folder;
        MainWindow window;
        window.show();
        ui::Script::QueueInput(QString());
        window.OnSettingsClicked();
        QVERIFY(ui::SingleWindow<SettingsWindow>::Find()->isVisible());
        // Queued before exec starts, so the close is handled inside the event loop, as a user's
        // click would be.
        QTimer::singleShot(0, &window, &QWidget::close);
        // A watchdog: if closing the main window does not end the loop, because the settings
        // window is still visible, this ends it after two seconds with code 1 and the comparison
        // with 0 fails instead of hanging.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stillRunning.start(2000);
        QCOMPARE(QApplication::exec(), 0);
    }

    void settingsOpenOnlyAfterTheRightPasswordAndSaveStoresEverything() {
        WorkFolder folder;
        WriteSettingsFile(folder, {}, false);
        MainWindow window;
        auto* settingsButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));

        ui::Script::QueueInput(QStringLiteral("wrong")); // no password set: only an empty entry opens
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        // One prompt and no more: a wrong entry is not followed by a second question.
        QCOMPARE(ui::Script::Asked(), QStringList({QStringLiteral("请输入密码")}));
        // Either state is accepted, because the settings window may be loaded behind the password
        // box and remain hidden after a wrong entry.
        QVERIFY(!ui::SingleWindow<SettingsWindow>::Find() || !ui::SingleWindow<SettingsWindow>::Find()->isVisible());

        ui::Script::QueueInput(QString());
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(settings->size(), ui::DesignedClientSize(QSize(490, 469)));
        QCOMPARE(settings->Grid()->CellText(0, 0), QStringLiteral("设置班级"));
        QCOMPARE(settings->Grid()->CellText(20, 3), QStringLiteral("第二十周"));
        QCOMPARE(settings->Grid()->CellText(21, 3), QStringLiteral("按现行时间"));
        QVERIFY(settings->Grid()->IsProtected(21, 3));

        // These three edits end up in different places: the password and the class name in the
        // grid file, the heading in the ini file. One click on the save button has to store them
        // all.
        settings->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->setText(QStringLiteral("新密码"));
        settings->findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("新标题"));
        settings->Grid()->SetCell(1, 0, grid::CellType::Text, QStringLiteral("初一(1)班"));
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
        QVERIFY(!ui::SingleWindow<SettingsWindow>::Find());
        // The open main window takes over the new heading on saving, without a restart or a
        // refresh.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("透明标签"))->text(), QStringLiteral("新标题"));
        QCOMPARE(ini::ReadItem(folder.File(QStringLiteral("sys.ini")), QStringLiteral("sys"), QStringLiteral("标题")),
                 QStringLiteral("新标题"));

        // The grid starts as one cell and takes its size from the file, so cells such as row 2,
        // column 2 can be read after loading.
        grid::GridModel saved(1, 1);
        QVERIFY(saved.LoadFromFile(folder.File(QStringLiteral("data"))));
        QCOMPARE(saved.CellText(1, 0), QStringLiteral("初一(1)班"));
        const QString storedPassword = saved.CellText(2, 2);
        QVERIFY(password_rules::IsStoredForm(storedPassword));
        // The raw bytes are searched as well, so the typed password would also be noticed in any
        // other place in the file.
        QVERIFY(!folder.ReadBytes(QStringLiteral("data")).contains("新密码"));

        QTest::qWait(0); // let the closed window go
        // The empty entry that opened the window before must now fail, since a password has been
        // stored.
        ui::Script::QueueInput(QString());
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        QVERIFY(!ui::SingleWindow<SettingsWindow>::Find()->isVisible());
        ui::Script::QueueInput(QStringLiteral("新密码"));
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        settings = ui::SingleWindow<SettingsWindow>::Find();
        QVERIFY(settings->isVisible());
        QVERIFY2(settings->Grid()->CellText(2, 2).isEmpty(), "the password never shows in the grid");
        QVERIFY(settings->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->text().isEmpty());
    }

    void clearTextPasswordOfAnOlderFileIsAcceptedAndStoredHashed() {
        WorkFolder folder;
        grid::GridModel model(settings_grid::InitialRowCount, settings_grid::ColumnCount);
        settings_grid::WriteFixedCells(model);
        // Row 2, column 2 is the password cell, filled here with the plain text instead of the
        // stored form.
        model.SetCell(2, 2, grid::CellType::Text, QStringLiteral("1234"));
        QVERIFY(model.SaveToFile(folder.File(QStringLiteral("data"))));
        MainWindow window;
        ui::Script::QueueInput(QStringLiteral("1234"));
        window.OnSettingsClicked();
        SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
        QVERIFY(settings && settings->isVisible());
        // Nothing is typed into the password field, so saving has to convert the password already
        // in use and keep it valid.
        settings->OnSaveAndCloseClicked();
        grid::GridModel saved(1, 1);
        QVERIFY(saved.LoadFromFile(folder.File(QStringLiteral("data"))));
        QVERIFY(password_rules::IsStoredForm(saved.CellText(2, 2)));
        QVERIFY(password_rules::Matches(QStringLiteral("1234"), saved.CellText(2, 2)));
    }

    // The password box stays open from 23:59:50 through the midnight refresh, which closes the settings
    // window loaded behind it; the right password still opens the settings window, a wrong one does not.
    void passwordBoxOpenAcrossMidnight_data() {
        // entry is what gets typed into the box, opens is whether the settings window must be
        // visible afterwards, and shownBefore is whether it was already on screen when the
        // password was asked for again.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("right password") << "口令1" << true << false;
        QTest::newRow("wrong password") << "口令2" << false << false;
        QTest::newRow("right password, settings shown before") << "口令1" << true << true;
    }
    void passwordBoxOpenAcrossMidnight() {
        QFETCH(QString, entry);
        QFETCH(bool, opens);
        QFETCH(bool, shownBefore);
        WorkFolder folder;
        grid::GridModel model(settings_grid::InitialRowCount, settings_grid::ColumnCount);
        settings_grid::WriteFixedCells(model);
        model.SetCell(2, 2, grid::CellType::Text, password_rules::MakeStoredForm(QStringLiteral("口令1")));
        QVERIFY(model.SaveToFile(folder.File(QStringLiteral("data"))));
        auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2017, 9, 19), QTime(23, 59, 50)));
        MainWindow window(clock);
        window.show();
        if (shownBefore) {
            ui::Script::QueueInput(QStringLiteral("口令1"));
            window.OnSettingsClicked();
            QVERIFY(ui::SingleWindow<SettingsWindow>::Find()->isVisible());
        }

        // From here on the password box is the real one.
        ui::Script::Stop();
        // Noted inside the callback and checked after the box has closed, because by then a right
        // password has opened a settings window again.
        bool refreshed = false;
        // Queued before the click below, which does not return until the password box closes. The
        // callback therefore runs in the box's own event loop, while OnSettingsClicked is still
        // waiting for its answer.
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            clock->now = QDateTime(QDate(2017, 9, 19), QTime(23, 59, 58));
            window.OnClockTick();
            window.MidnightPause()->stop();
            clock->now = QDateTime(QDate(2017, 9, 20), QTime(0, 0, 3));
            window.OnMidnightPauseElapsed();
            refreshed = !ui::SingleWindow<SettingsWindow>::Find();
            QTest::qWait(0); // the closed window goes while the box is still open
            auto* edit = box->findChild<QLineEdit*>();
            edit->setText(entry); // typed through an input method
            // Return accepts the box, which lets OnSettingsClicked go on with the entry after its
            // settings window has been closed underneath it.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        window.OnSettingsClicked();
        QVERIFY2(refreshed, "the refresh closed the settings window while the box was open");
        SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
        QCOMPARE(settings && settings->isVisible(), opens);
        // The window shown now replaces the closed one, so its grid must be filled again, with the
        // labels present and the password cell blank.
        if (opens) {
            QVERIFY(settings->Grid()->CellText(2, 2).isEmpty());
            QCOMPARE(settings->Grid()->CellText(21, 3), QStringLiteral("按现行时间"));
        }
    }
};

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_guitest.moc"
