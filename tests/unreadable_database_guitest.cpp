// Every window that reads sys.mdb, against every way the file cannot be read: each tells the cause once,
// shows nothing partial, and leaves the file's bytes as they were.
#include "app/app_state.h"
#include "calendar/week_calendar.h"
#include "entry/inspection_sheet_window.h"
#include "main_window/main_window.h"
#include "platform/dates/dates.h"
#include "platform/grid/grid_model.h"
#include "platform/ui/dialogs.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "support/database_faults.h"
#include "support/window_test_folder.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using database_faults::Fault;

// Fault travels through the test table as a column type of its own, which QTest::addColumn and
// QFETCH need a metatype for. The macro has to stand at global scope, before the first such use.
Q_DECLARE_METATYPE(database_faults::Fault)

namespace {

// Kept out of the metatype system: the test table carries a reader as int, and the test casts it
// back.
enum class Reader { StartUp, Sheet, WeekReport, MonthReport, TermReport };

// What a reader shows: its rows (class names), and for the start-up the week-one date and the enabled
// week buttons.
struct Shown {
    // For StartUp this holds the non-empty week start dates instead of class names, so one check
    // for emptiness serves every reader.
    QStringList classNames;
    QString weekOneLabel;
    int enabledWeeks = 0;
    int gridRows = 0;
    bool reportShown = true;
};

// Sets the selection first, then builds the reader's window and copies out what it shows. The
// windows are local, so they are gone by the time the caller compares the file's bytes, and a
// write made on closing would be noticed too.
Shown Read(Reader reader) {
    Shown shown;
    App().selection.SelectedDateText = dates::DateText(database_faults::WeekOneMonday);
    switch (reader) {
    case Reader::StartUp: {
        MainWindow window;
        shown.weekOneLabel = window.WeekLabel(1)->text();
        for (int n = 1; n <= week_calendar::WeekCount; ++n)
            shown.enabledWeeks += window.WeekButton(n)->isEnabled() ? 1 : 0;
        // The pattern matches any entry with at least one character, so blank entries drop out.
        // init() fills these dates beforehand, so an empty result proves that start-up cleared
        // them.
        shown.classNames = App().WeekStartDates.filter(QRegularExpression(QStringLiteral(".")));
        return shown;
    }
    case Reader::Sheet: {
        App().selection.SelectedArea = QStringLiteral("男生寝室");
        InspectionSheetWindow sheet;
        shown.classNames = App().ClassNames;
        shown.gridRows = sheet.Grid()->RowCount();
        return shown;
    }
    case Reader::WeekReport:
    case Reader::MonthReport:
    case Reader::TermReport: {
        // Week and term reports share TotalsReportWindow; the selected date text alone tells them
        // apart here, so the marker must be in place before the window is built.
        if (reader == Reader::TermReport)
            App().selection.SelectedDateText = TermMarker;
        std::unique_ptr<ReportWindow> report;
        if (reader == Reader::MonthReport)
            report = std::make_unique<MonthlyReportWindow>();
        else
            report = std::make_unique<TotalsReportWindow>();
        shown.classNames = App().ClassNames;
        shown.gridRows = report->Grid()->RowCount();
        // The scripted modal load closes a window that shows; one without a report never shows.
        bool showed = false;
        // Queued before ExecModal, which would otherwise have no scripted answer. The action
        // writes to a local by reference, so it must run within this block; if it doesn't, showed
        // stays false and counts as no report.
        ui::Script::QueueModalAction([&showed](QDialog* dialog) {
            showed = dialog->isVisible();
            dialog->reject();
        });
        ui::ExecModal(report.get());
        shown.reportShown = showed;
        return shown;
    }
    }
    return shown;
}

// A missing file or a folder gives empty bytes, so a database without a -wal file compares equal
// before and after.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class UnreadableDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so each fault goes into a fresh term. The folder comes first
    // because its constructor resets the program's state, which the lines after it then fill.
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(database_faults::MakeTerm(m_folder->File(QStringLiteral("sys.mdb"))));
        App().WeekStartDates = week_calendar::BuildWeekStartDates(database_faults::WeekOneMonday);
        App().selection.SelectedWeekCaption = QStringLiteral("第一周");
    }
    void cleanup() { m_folder.reset(); }

    void eachReaderTellsTheCauseAndShowsNothingPartial_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("cause");
        // An empty cause means the file must read normally; any other is the text expected right
        // after the common prefix of the message. Eight faults times five readers give 40 rows.
        const struct {
            const char* name;
            Fault fault;
            const char* cause;
        } faults[] = {
            {"page overwritten", Fault::DamagedPage, "数据库文件已损坏"},
            {"first table page damaged", Fault::DamagedFirstTablePage, "数据库文件已损坏"},
            {"file cut short", Fault::CutShort, "数据库文件已损坏"},
            {"no database at all", Fault::NoDatabase, "数据库文件已损坏"},
            {"no table 卫生", Fault::NoInspectionTable, "它不是卫生检查数据库"},
            {"a folder named sys.mdb", Fault::CannotOpen, "数据库文件无法打开"},
            {"exclusive lock", Fault::ExclusiveLock, "数据库正被其他程序锁定"},
            // A WAL database that another program holds open reads as it is, that program's last change
            // included.
            {"WAL held open", Fault::WalHeldOpen, ""},
        };
        const struct {
            const char* name;
            Reader reader;
        } readers[] = {
            {"start-up", Reader::StartUp},       {"sheet", Reader::Sheet},
            {"week report", Reader::WeekReport}, {"month report", Reader::MonthReport},
            {"term report", Reader::TermReport},
        };
        for (const auto& f : faults)
            for (const auto& r : readers)
                QTest::addRow("%s, %s", f.name, r.name) << f.fault << int(r.reader) << QString::fromUtf8(f.cause);
    }
    void eachReaderTellsTheCauseAndShowsNothingPartial() {
        QFETCH(Fault, fault);
        QFETCH(int, reader);
        QFETCH(QString, cause);
        const QString path = m_folder->File(QStringLiteral("sys.mdb"));
        bool ok = false;
        // Must outlive Read: destroying it would end the lock or close the WAL connection. It is
        // null for faults that lie in the file itself, so ok, not the pointer, tells success. For
        // DamagedPage the page is found through 六班's sixth record (30 August plus 5 days), the 5 *
        // 42 + 6 = 216th that MakeTerm inserts.
        const std::unique_ptr<database_faults::OtherProgram> other = database_faults::PutFault(fault, path, &ok);
        QVERIFY(ok);
        // Taken after the fault is in, so that only changes made by the reader count.
        const QByteArray before = FileBytes(path);
        const QByteArray walBefore = FileBytes(path + QStringLiteral("-wal"));

        const Shown shown = Read(Reader(reader));

        // Compared before the early return below, so the WAL case is held to unchanged bytes as
        // well.
        QCOMPARE(FileBytes(path), before);
        QCOMPARE(FileBytes(path + QStringLiteral("-wal")), walBefore);
        const QStringList asked = ui::Script::Asked();
        if (cause.isEmpty()) {
            QCOMPARE(asked, QStringList());
            // Start-up counts week dates, the others MakeTerm's six classes; the WAL holder's
            // update changes a score and adds no class.
            QCOMPARE(shown.classNames.size(), Reader(reader) == Reader::StartUp ? 20 : 6);
            QVERIFY(shown.reportShown);
            return;
        }
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(QStringLiteral("读取数据库 sys.mdb 失败：") + cause), qPrintable(asked[0]));
        // The body says what is wrong; the details hold only SQLite's own words (which may name the table),
        // where it has any.
        QCOMPARE(ui::Script::AskedDetails().size(), 1);
        const QString details = ui::Script::AskedDetails()[0];
        // The table name is removed first because SQLite may quote it: "no such table: 卫生" passes,
        // while any other Chinese character fails.
        QVERIFY2(
            !QString(details).remove(QStringLiteral("卫生")).contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
            qPrintable(details));
        // Here start-up names the missing table in the message itself, so its details may be
        // empty; every other combination must bring some.
        if (fault == Fault::NoInspectionTable && Reader(reader) == Reader::StartUp)
            QVERIFY2(asked[0].contains(QStringLiteral("其中没有表“卫生”")), qPrintable(asked[0]));
        else
            QVERIFY(!details.isEmpty());
        QCOMPARE(shown.classNames, QStringList());
        switch (Reader(reader)) {
        case Reader::StartUp:
            QCOMPARE(shown.weekOneLabel, QString());
            QCOMPARE(shown.enabledWeeks, 0);
            break;
        case Reader::Sheet:
            QCOMPARE(shown.gridRows, 1);
            break;
        default:
            QVERIFY(!shown.reportShown);
            break;
        }
    }

    // The set-up runs at start, at every midnight and after "保存退出": a cause is told once a run, a new
    // cause is told too, and a file that reads again gives the week dates back.
    void startUpTellsEachCauseOnceARun() {
        const QString path = m_folder->File(QStringLiteral("sys.mdb"));
        auto locked = database_faults::ExclusiveLock(path);
        QVERIFY(locked->IsHolding());
        // Building the window already runs the set-up, so with the two calls below the same lock
        // is met repeatedly, yet one message is expected.
        MainWindow window;
        window.OnMidnightPauseElapsed();
        window.OnCreated();
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked()[0].contains(QStringLiteral("锁定")));
        QCOMPARE(window.WeekLabel(1)->text(), QString());

        // Released before the damage, so that the next run meets a new cause and not the old lock.
        locked.reset();
        // Rowid 1 is the first record MakeTerm inserts, 一班's of 30 August. If no leaf page holds
        // it the result is 0, which OverwritePage refuses, failing the check.
        const int firstTablePage = database_faults::PageHoldingRecord(path, 1);
        QVERIFY(database_faults::OverwritePage(path, firstTablePage));
        window.OnMidnightPauseElapsed();
        window.OnMidnightPauseElapsed();
        // The script's list keeps growing over the test: one message for the lock, one for the
        // damage, none for the repeated run.
        QCOMPARE(ui::Script::Asked().size(), 2);
        QVERIFY(ui::Script::Asked()[1].contains(QStringLiteral("已损坏")));

        // MakeTerm deletes the damaged file before copying the template, so nothing of the
        // overwritten page remains.
        QVERIFY(database_faults::MakeTerm(path));
        window.OnCreated();
        QCOMPARE(ui::Script::Asked().size(), 2);
        // The term's first record falls on a Wednesday, so week one begins on the Monday after it,
        // 4 September.
        QCOMPARE(window.WeekLabel(1)->text(), QStringLiteral("2017年9月4日"));
        QVERIFY(window.WeekButton(1)->isEnabled());
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
};

QTEST_MAIN(UnreadableDatabaseTest)
#include "unreadable_database_guitest.moc"
