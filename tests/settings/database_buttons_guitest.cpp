#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/ui/dialogs.h"
#include "settings/settings_window.h"
#include "support/database_faults.h"
#include "support/inspection_rows.h"
#include "support/window_test_folder.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using database_faults::CutShort;
using database_faults::ExclusiveLock;
using database_faults::FirstTablePage;
using database_faults::MiddleLeafPage;
using database_faults::OverwritePage;
using database_faults::WalHolder;
using grid::CellType;
using ui::Answer;

namespace {

// Opens its own connection for each count, so it reports what the file holds and not what a window
// remembers. The -1 for a file that cannot be opened equals no expected count.
int RecordCount(const QString& databasePath) {
    db::Connection connection;
    if (!connection.Open(databasePath, QString()))
        return -1;
    db::RecordSet records(&connection);
    records.Open(QStringLiteral("select * from 卫生 "));
    return records.RecordCount();
}

// A message body the user can read: Chinese, without SQLite's or the system's English words.
bool IsChineseBody(const QString& body) {
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{4,}"));
    QString withoutNames = body;
    withoutNames.remove(QRegularExpression(QStringLiteral("[\\w.-]+\\.(mdb|dq|dat|ini|lock)|\\bdata\\b")));
    return !withoutNames.contains(english) &&
           std::any_of(body.begin(), body.end(), [](QChar c) { return c.unicode() >= 0x4e00; });
}

} // namespace

// The rebuild and load buttons, answered through the scripted dialogs, with sound, damaged and locked
// databases and backups named like the program's own files.
class DatabaseButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.dat")));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.mdb")));
        QVERIFY(InsertInspectionRows(Db(), QStringLiteral("旧班"), QDate(2016, 9, 5), 10));
        m_window = new SettingsWindow();
        grid::GridModel& grid = *m_window->Grid();
        grid.SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        grid.SetCell(2, 0, CellType::Text, QStringLiteral("二班"));
        grid.SetCell(3, 0, CellType::Text, QStringLiteral("三班"));
        grid.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
        grid.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
    }
    void cleanup() {
        delete m_window;
        m_otherProgram.reset();
        m_folder.reset();
    }

    void rebuildAnswers() {
        // Cancel touches nothing.
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        ui::Script::QueueAnswer(Answer::Cancel);
        Click("按钮5");
        QCOMPARE(ui::Script::Asked(), QStringList({QStringLiteral("是否保存原来的数据！！")}));
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);

        // Yes with the save dialog cancelled: no backup, the new term is appended to the old records.
        ui::Script::QueueAnswer(Answer::Yes);
        ui::Script::QueueFileName(QString());
        Click("按钮5");
        QCOMPARE(RecordCount(Db()), 10 + 423);

        // Yes with a backup name: the backup holds the records as they were.
        ui::Script::QueueAnswer(Answer::Yes);
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("备份")));
        Click("按钮5");
        // The name was given without an extension and the file gets .dq. Its 433 records are those
        // from before this click, so the backup is taken before the new term is added.
        QCOMPARE(RecordCount(m_folder->File(QStringLiteral("备份.dq"))), 433);
        QCOMPARE(RecordCount(Db()), 10 + 2 * 423);

        // No: the template replaces the old data, then the term is built.
        ui::Script::QueueAnswer(Answer::No);
        Click("按钮5");
        // 423 and not 433: the ten old records went with the replaced file.
        QCOMPARE(RecordCount(Db()), 423);
        QCOMPARE(ui::Script::Asked().size(), 4); // "no message follows a rebuild"
    }

    void rebuildWithoutTemplateOrStartDateBuildsNothing() {
        // Answering No needs the template, so without it the rebuild has to stop before sys.mdb is
        // touched. Asked then holds the question and the message that names the missing file.
        QFile::remove(m_folder->File(QStringLiteral("sys.dat")));
        ui::Script::QueueAnswer(Answer::No);
        Click("按钮5");
        QCOMPARE(ui::Script::Asked().size(), 2);
        QVERIFY(ui::Script::Asked().last().contains(QStringLiteral("sys.dat")));
        QCOMPARE(RecordCount(Db()), 10); // "the old records are neither lost nor appended to"

        // No answer is queued for the next click. Only one more text may appear, the message about
        // the start date, which shows that this check comes before the question.
        m_window->Grid()->ClearCell(1, 1);
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        Click("按钮5");
        QCOMPARE(ui::Script::Asked().size(), 3);
        QVERIFY(ui::Script::Asked().last().contains(QStringLiteral("起始日期")));
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);
        QCOMPARE(ui::Script::PendingCount(), 0);
    }

    // The column picks the setting in row 1 to spoil, 1 for the start date and 2 for the week
    // count, and told is a word the message must contain.
    void rebuildRefusesUnusableSettingsBeforeAsking_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("told");
        QTest::newRow("malformed start date") << 1 << QStringLiteral("下周一") << QStringLiteral("起始日期");
        QTest::newRow("week count beyond ten years") << 2 << QStringLiteral("100000") << QStringLiteral("周数");
    }
    void rebuildRefusesUnusableSettingsBeforeAsking() {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, told);
        m_window->Grid()->SetCell(1, column, CellType::Text, cell);
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        Click("按钮5");
        // Told at once: "是否保存原来的数据！！" is not asked.
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked().first().contains(told));
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);
    }

    void loadReplacesTheDatabaseOnlyWithAnInspectionDatabase() {
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));

        // No backup, the open dialog cancelled.
        ui::Script::QueueAnswer(Answer::No);
        ui::Script::QueueFileName(QString());
        Click("按钮7");
        QCOMPARE(ui::Script::Asked().last(), QStringLiteral("载入失败！！！"));

        // A foreign file is refused and sys.mdb stays byte for byte.
        m_folder->WriteText(QStringLiteral("foreign.dq"), "not a database at all");
        ui::Script::QueueAnswer(Answer::No);
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("foreign.dq")));
        Click("按钮7");
        // The reason follows the system's text on the next line.
        QVERIFY(ui::Script::Asked().last().startsWith(QStringLiteral("载入失败！！！\n")));
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);

        // Backup X, then X chosen: sys.mdb replaced by its own copy.
        ui::Script::QueueAnswer(Answer::Yes);
        // Names are taken in order: the first goes to the save dialog of the backup, the second to
        // the open dialog.
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("self.dq")));
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("self.dq")));
        Click("按钮7");
        QCOMPARE(ui::Script::Asked().last(), QStringLiteral("载入成功！！！"));
        QCOMPARE(RecordCount(Db()), 10);

        // Another term's backup loaded over the current database.
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("other.dq")));
        QVERIFY(InsertInspectionRows(m_folder->File(QStringLiteral("other.dq")), QStringLiteral("新班"),
                                     QDate(2018, 3, 5), 3));
        ui::Script::QueueAnswer(Answer::No);
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("other.dq")));
        Click("按钮7");
        QCOMPARE(ui::Script::Asked().last(), QStringLiteral("载入成功！！！"));
        // Three and not thirteen: loading replaces the records and does not merge them.
        QCOMPARE(RecordCount(Db()), 3);
    }

    void failedBackupStopsTheLoad() {
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("other.dq")));
        ui::Script::QueueAnswer(Answer::Yes);
        // The folder does not exist, so the backup cannot be written. The second name is a valid
        // database and would be loaded if the failure were ignored.
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("no such folder/backup.dq")));
        ui::Script::QueueFileName(m_folder->File(QStringLiteral("other.dq")));
        Click("按钮7");
        QVERIFY(ui::Script::Asked().last().contains(QStringLiteral("备份失败")));
        QCOMPARE(ui::Script::PendingCount(), 1); // "the open dialog is not offered"
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);
    }

    void backupKeepsTheDamagedFileOrTellsTheLock_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("button");
        for (const char* fault :
             {"page overwritten", "first table page damaged", "file cut short", "exclusive lock", "WAL held open"}) {
            for (const char* button : {"load", "rebuild Yes"})
                QTest::addRow("%s, %s", button, fault) << QString::fromUtf8(fault) << QString::fromUtf8(button);
        }
    }
    // sys.mdb damaged or locked by another program, and a backup asked for: each is told in Chinese; a
    // damaged sys.mdb is backed up byte for byte and the step goes on, a locked one is not copied and
    // nothing is replaced. No record is lost either way.
    void backupKeepsTheDamagedFileOrTellsTheLock() {
        QFETCH(QString, fault);
        QFETCH(QString, button);
        // Records over several pages, so that one page in the middle can be damaged.
        QVERIFY(InsertInspectionRows(Db(), QStringLiteral("旧班"), QDate(2017, 9, 4), 400));
        AddOtherTerm();
        const bool locked = fault == "exclusive lock" || fault == "WAL held open";
        if (fault == "page overwritten")
            QVERIFY(OverwritePage(Db(), MiddleLeafPage(Db())));
        if (fault == "first table page damaged")
            QVERIFY(OverwritePage(Db(), FirstTablePage(Db())));
        if (fault == "file cut short")
            QVERIFY(CutShort(Db(), 2));
        if (fault == "exclusive lock") {
            m_otherProgram = ExclusiveLock(Db());
            QVERIFY(m_otherProgram->IsHolding());
        }
        if (fault == "WAL held open") {
            m_otherProgram = WalHolder(Db(), QStringLiteral("另一程序的班"));
            QVERIFY(m_otherProgram->IsHolding());
        }
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        const QString backup = m_folder->File(QStringLiteral("备份.dq"));

        ui::Script::QueueAnswer(Answer::Yes);
        ui::Script::QueueFileName(backup);
        if (button == "load") {
            ui::Script::QueueFileName(m_folder->File(QStringLiteral("other.dq")));
            Click("按钮7");
        } else {
            Click("按钮5");
        }

        const QStringList asked = ui::Script::Asked();
        for (const QString& body : asked)
            QVERIFY2(IsChineseBody(body), qPrintable(body));
        const QString told = asked.mid(1).join(u'\n');
        if (locked) {
            QVERIFY2(told.contains(QStringLiteral("数据备份失败")) && told.contains(QStringLiteral("其他程序")),
                     qPrintable(told));
            QVERIFY(!QFile::exists(backup));
            QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);
            QVERIFY2(!told.contains(QStringLiteral("成功")), qPrintable(told));
            // The load stops without its backup: the open dialog is not offered.
            QCOMPARE(ui::Script::PendingCount(), button == "load" ? 1 : 0);
            return;
        }
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("备份.dq")), before);
        QVERIFY2(asked.value(1).contains(QStringLiteral("备份.dq")) && asked.value(1).contains(QStringLiteral("损坏")),
                 qPrintable(asked.value(1)));
        QVERIFY(!ui::Script::AskedDetails().value(1).isEmpty());
        QCOMPARE(ui::Script::PendingCount(), 0);
        if (button == "load") {
            QCOMPARE(asked.last(), QStringLiteral("载入成功！！！"));
            QCOMPARE(RecordCount(Db()), 3);
        } else {
            QVERIFY2(asked.last().startsWith(QStringLiteral("没有可以保留原来数据的数据库，未添加任何记录。")),
                     qPrintable(asked.last()));
            QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), before);
        }
    }

    void backupOntoAWorkingFileStopsTheStep_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("button");
        for (const char* target : {"sys.mdb", "sys.dat", "data", "sys.ini", "sys.lock"}) {
            for (const char* button : {"load", "rebuild Yes"})
                QTest::addRow("%s onto %s", button, target) << QString::fromUtf8(target) << QString::fromUtf8(button);
        }
    }
    // Seen: a backup typed as sys.mdb counted as made and the load then replaced the term; one typed
    // as sys.dat put the old term into the template. Now the name is refused and nothing happens.
    void backupOntoAWorkingFileStopsTheStep() {
        QFETCH(QString, target);
        QFETCH(QString, button);
        AddOtherTerm();
        m_folder->WriteText(QStringLiteral("data"), "the settings grid");
        m_folder->WriteText(QStringLiteral("sys.ini"), "[sys]\nskin=3\n");
        m_folder->WriteText(QStringLiteral("sys.lock"), "");
        QStringList names{QStringLiteral("sys.mdb"), QStringLiteral("sys.dat"), QStringLiteral("data"),
                          QStringLiteral("sys.ini"), QStringLiteral("sys.lock")};
        QMap<QString, QByteArray> before;
        for (const QString& name : names)
            before[name] = m_folder->ReadBytes(name);
        // The name as typed (the dialog adds ".dq" to "data", so only a link reaches that file) and a
        // link to the file.
        QVERIFY(QFile::link(m_folder->File(target), m_folder->File(QStringLiteral("link.dq"))));
        QStringList chosenNames{m_folder->File(QStringLiteral("link.dq"))};
        if (target != "data")
            chosenNames << m_folder->File(target);

        for (const QString& chosen : chosenNames) {
            ui::Script::QueueAnswer(Answer::Yes);
            ui::Script::QueueFileName(chosen);
            ui::Script::QueueFileName(m_folder->File(QStringLiteral("other.dq")));
            Click(button == "load" ? "按钮7" : "按钮5");
            const QString told = ui::Script::Asked().last();
            QVERIFY2(told.startsWith(QStringLiteral("备份没有保存，数据库未")) && told.contains(target),
                     qPrintable(told));
            QVERIFY(IsChineseBody(told));
            // Nothing goes further: no open dialog, no build.
            QCOMPARE(ui::Script::PendingCount(), 1);
            ui::Script::Stop();
            ui::Script::Start();
            for (const QString& name : names)
                QCOMPARE(m_folder->ReadBytes(name), before[name]);
        }
        QCOMPARE(RecordCount(Db()), 10);
    }

private:
    QString Db() const { return m_folder->File(QStringLiteral("sys.mdb")); }
    // other.dq: another term's backup of three records, to be loaded.
    void AddOtherTerm() {
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("other.dq")));
        QVERIFY(InsertInspectionRows(m_folder->File(QStringLiteral("other.dq")), QStringLiteral("新班"),
                                     QDate(2018, 3, 5), 3));
    }
    void Click(const char* name) { m_window->findChild<QPushButton*>(QString::fromUtf8(name))->click(); }

    std::unique_ptr<WindowTestFolder> m_folder;
    std::unique_ptr<database_faults::OtherProgram> m_otherProgram;
    // Built by init once the files are in place, and deleted by hand in cleanup.
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(DatabaseButtonsTest)
#include "database_buttons_guitest.moc"
