#include "app/app_state.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_query.h"
#include "platform/grid/grid_model.h"
#include "platform/ui/dialogs.h"
#include "settings/settings_window.h"
#include "support/inspection_rows.h"
#include "support/store_faults.h"
#include "support/work_folder.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using grid::CellType;
using ui::Answer;
using namespace store_faults;

namespace {

qint64 RecordCount(const QString& path) {
    db::Connection connection;
    if (!connection.OpenReadOnly(path))
        return -1;
    db::PreparedQuery query(connection, QStringLiteral("select count(*) from 卫生"));
    QVariantList values;
    return query.FirstRow({}, &values) ? values.value(0).toLongLong() : -1;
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

// The load and the rebuild that keeps the old data, with a backup asked for, when sys.mdb is damaged
// or locked by another program, and when the backup is named like one of the program's own files.
class DamagedDatabaseButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetAppState();
        ui::Script::Start();
        m_folder = std::make_unique<WorkFolder>();
        App().DataDirectory = m_folder->Path();
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.dat")));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.mdb")));
        QVERIFY(InsertInspectionRows(Db(), QStringLiteral("旧班"), QDate(2016, 9, 5), 400));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("other.dq")));
        QVERIFY(InsertInspectionRows(m_folder->File(QStringLiteral("other.dq")), QStringLiteral("新班"),
                                     QDate(2018, 3, 5), 3));
        m_window = new SettingsWindow();
        grid::GridModel& grid = *m_window->Grid();
        grid.SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        grid.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
        grid.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
    }
    void cleanup() {
        delete m_window;
        m_lock.reset();
        m_walHolder.reset();
        m_folder.reset();
        ui::Script::Stop();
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
    // Each is told in Chinese; a damaged sys.mdb is backed up byte for byte and the step goes on, a
    // locked one is not copied and nothing is replaced. No record is lost either way.
    void backupKeepsTheDamagedFileOrTellsTheLock() {
        QFETCH(QString, fault);
        QFETCH(QString, button);
        const bool locked = fault == "exclusive lock" || fault == "WAL held open";
        if (fault == "page overwritten")
            QVERIFY(OverwritePage(Db(), TablePage(Db(), false)));
        if (fault == "first table page damaged")
            QVERIFY(OverwritePage(Db(), TablePage(Db(), true)));
        if (fault == "file cut short")
            QVERIFY(CutShort(Db()));
        if (fault == "exclusive lock") {
            m_lock = std::make_unique<ExclusiveLock>(Db());
            QVERIFY(m_lock->Held());
        }
        if (fault == "WAL held open") {
            m_walHolder = std::make_unique<WalHolder>(Db(), QStringLiteral("另一程序的班"));
            QVERIFY(m_walHolder->Held());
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
        QCOMPARE(RecordCount(Db()), 400);
    }

private:
    QString Db() const { return m_folder->File(QStringLiteral("sys.mdb")); }
    void Click(const char* name) { m_window->findChild<QPushButton*>(QString::fromUtf8(name))->click(); }

    std::unique_ptr<WorkFolder> m_folder;
    std::unique_ptr<ExclusiveLock> m_lock;
    std::unique_ptr<WalHolder> m_walHolder;
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(DamagedDatabaseButtonsTest)
#include "damaged_database_buttons_guitest.moc"
