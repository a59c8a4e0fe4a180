/*
 * Presses the rebuild and load buttons of the settings window against real database files and
 * checks what becomes of sys.mdb. Dialogs are scripted: a test queues answers and file names in
 * the order they will be asked for, clicks, and then reads the shown texts from Asked, which keeps
 * growing through the whole test. Success is judged by record counts, and a refusal by sys.mdb
 * staying the same byte for byte.
 */
#include "app/app_state.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/ui/dialogs.h"
#include "settings/settings_window.h"
#include "support/inspection_rows.h"
#include "support/work_folder.h"

#include <QPushButton>
#include <QtTest>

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

} // namespace

// The rebuild and load buttons, answered through the scripted dialogs.
class DatabaseButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetAppState();
        ui::Script::Start();
        m_folder = std::make_unique<WorkFolder>();
        App().DataDirectory = m_folder->Path();
        // sys.dat is the template that replaces sys.mdb when the user answers No to keeping the
        // old data. sys.mdb itself starts with ten old records.
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.dat")));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.mdb")));
        QVERIFY(InsertInspectionRows(Db(), QStringLiteral("旧班"), QDate(2016, 9, 5), 10));
        m_window = new SettingsWindow();
        // Column 0 holds the class names, cell (1, 1) the start date and cell (1, 2) the number of
        // weeks. Three classes and 20 weeks give the 423 records expected below: 3 times 141,
        // which is one more than the 140 days of 20 weeks.
        grid::GridModel& grid = *m_window->Grid();
        grid.SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        grid.SetCell(2, 0, CellType::Text, QStringLiteral("二班"));
        grid.SetCell(3, 0, CellType::Text, QStringLiteral("三班"));
        grid.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
        grid.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
    }
    void cleanup() {
        // The window goes before the folder whose files it works on.
        delete m_window;
        m_folder.reset();
        ui::Script::Stop();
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

private:
    QString Db() const { return m_folder->File(QStringLiteral("sys.mdb")); }
    // The click runs its handler, dialogs included, before it returns, so answers must be queued
    // beforehand and results can be checked right after.
    void Click(const char* name) { m_window->findChild<QPushButton*>(QString::fromUtf8(name))->click(); }

    std::unique_ptr<WorkFolder> m_folder;
    // Built by init once the files are in place, and deleted by hand in cleanup.
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(DatabaseButtonsTest)
#include "database_buttons_guitest.moc"
