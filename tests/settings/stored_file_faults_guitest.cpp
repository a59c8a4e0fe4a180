/*
 * Presses the save, load and rebuild buttons of a real SettingsWindow while its files are made to
 * fail, and compares the stored bytes from before and after the press. Qt Test runs init and
 * cleanup around each data row, so a row starts with a fresh folder and window. The row names the
 * button, the fault and the start of the expected message; the test puts the fault in place, takes
 * its snapshot and then presses. Dialogs take their answers from ui::Script, which must be filled
 * before the click.
 */
#include "platform/db/connection.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "settings/settings_window.h"
#include "support/file_faults.h"
#include "support/inspection_rows.h"
#include "support/window_test_folder.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using grid::CellType;
using ui::Answer;

namespace {

// Names relative to the test folder. sys.dat and other.dq are left out: they are what a rebuild
// and a load read from.
const QStringList kStoredFiles = {"sys.mdb", "data", "sys.ini", "backup.dq"};

} // namespace

// Every button that writes a stored file, under a full disk, in a folder that cannot be written, and
// with files that are not what they should be: the failure is told in Chinese, no success is shown,
// and every stored file keeps its old bytes.
class StoredFileFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.dat")));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("sys.mdb")));
        QVERIFY(InsertInspectionRows(m_folder->File("sys.mdb"), QStringLiteral("旧班"), QDate(2016, 9, 5), 10));
        QVERIFY(m_folder->CopyTemplateAs(QStringLiteral("other.dq")));
        QVERIFY(InsertInspectionRows(m_folder->File("other.dq"), QStringLiteral("新班"), QDate(2018, 3, 5), 3));
        m_folder->WriteText(QStringLiteral("backup.dq"), "an older backup");
        QVERIFY(
            ini::WriteItems(m_folder->File("sys.ini"), "sys", {{"标题", "旧标题"}, {"备注", "旧备注"}, {"skin", "3"}}));
        // The window comes after the files, so that it opens on a complete folder.
        m_window = new SettingsWindow();
        grid::GridModel& grid = *m_window->Grid();
        grid.SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        grid.SetCell(2, 0, CellType::Text, QStringLiteral("二班"));
        grid.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
        grid.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
        // Written before the next edits on purpose: data holds two classes while the grid goes on
        // to hold three, so a save that got through would change the bytes.
        QVERIFY(grid.SaveToFile(m_folder->File("data")));
        // Edits that a save would store.
        grid.SetCell(3, 0, CellType::Text, QStringLiteral("三班"));
        m_window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("新标题\n第二行"));
    }
    void cleanup() {
        // The window goes first, while the folder it works in still exists.
        delete m_window;
        m_folder.reset();
    }

    // Five button cases under each of two general faults give ten rows; five more rows pair one
    // button with a fault of its own.
    void failureIsToldAndNothingStoredChanges_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        const QString save = QStringLiteral("设置未能保存，窗口保持打开。");
        const QString load = QStringLiteral("载入失败！！！\n");
        const QString backup = QStringLiteral("数据备份失败，数据库未载入。");
        const QString rebuildNo = QStringLiteral("数据库未重建，原来的数据没有改变。");
        const QString rebuildYes = QStringLiteral("数据库重建失败，未添加任何记录。");
        for (const QString fault : {QStringLiteral("full disk"), QStringLiteral("read-only folder")}) {
            QTest::addRow("save, %s", qPrintable(fault)) << "save" << fault << save;
            QTest::addRow("load, %s", qPrintable(fault)) << "load" << fault << load;
            QTest::addRow("backup before load, %s", qPrintable(fault)) << "backup and load" << fault << backup;
            QTest::addRow("rebuild No, %s", qPrintable(fault)) << "rebuild No" << fault << rebuildNo;
            QTest::addRow("rebuild Yes, %s", qPrintable(fault)) << "rebuild Yes" << fault << rebuildYes;
        }
        QTest::newRow("load of a 卫生 view") << "load"
                                             << "view" << load;
        QTest::newRow("load of a 卫生 with a trigger") << "load"
                                                       << "trigger" << load;
        QTest::newRow("rebuild No without sys.dat") << "rebuild No"
                                                    << "no sys.dat" << rebuildNo;
        QTest::newRow("rebuild No past 9999-12-31") << "rebuild No"
                                                    << "last day 9999" << QStringLiteral("学期的最后一天");
        QTest::newRow("rebuild Yes without sys.mdb")
            << "rebuild Yes"
            << "no sys.mdb" << QStringLiteral("没有可以保留原来数据的数据库，未添加任何记录。");
    }
    void failureIsToldAndNothingStoredChanges() {
        QFETCH(QString, button);
        QFETCH(QString, fault);
        QFETCH(QString, told);
        // Both faults keep the name 卫生 in other.dq. As a view it still answers a select but is no
        // table; with the trigger, the first row updated would empty the whole table.
        if (fault == "view" || fault == "trigger") {
            db::Connection connection;
            QVERIFY(connection.Open(m_folder->File("other.dq"), QString()));
            QVERIFY(fault == "view"
                        ? connection.Execute("create table t as select * from 卫生") &&
                              connection.Execute("drop table 卫生") &&
                              connection.Execute("create view 卫生 as select * from t")
                        : connection.Execute("create trigger wipe after update on 卫生 begin delete from 卫生; end"));
        }
        if (fault == "no sys.dat")
            QFile::remove(m_folder->File("sys.dat"));
        if (fault == "no sys.mdb")
            QFile::remove(m_folder->File("sys.mdb"));
        // A term that starts on the last day of year 9999 has its own last day beyond it.
        if (fault == "last day 9999")
            m_window->Grid()->SetCell(1, 1, CellType::Date, QDate(9999, 12, 31));
        // Taken after the fault is in place, so that a file removed above counts as missing from
        // the start.
        const QMap<QString, QByteArray> before = StoredBytes();

        // Queues the answers in the order the dialogs come, clicks, and returns all that was asked
        // as one byte array. The flat form lets the same lambda run directly or through
        // RunWithReadOnlyFolder; the texts are split again at the same separator, 0x1f.
        auto press = [&]() -> QByteArray {
            if (button == "save") {
                Click("按钮1");
            } else if (button.contains("load")) {
                // "load" and "backup and load" both come here. With a backup, the first file name
                // is the backup to write and the second the database to load.
                const bool withBackup = button == "backup and load";
                ui::Script::QueueAnswer(withBackup ? Answer::Yes : Answer::No);
                if (withBackup)
                    ui::Script::QueueFileName(m_folder->File("backup.dq"));
                ui::Script::QueueFileName(m_folder->File("other.dq"));
                Click("按钮7");
            } else {
                ui::Script::QueueAnswer(button == "rebuild Yes" ? Answer::Yes : Answer::No);
                if (button == "rebuild Yes")
                    ui::Script::QueueFileName(QString()); // no backup asked for: only the build can fail
                Click("按钮5");
            }
            return ui::Script::Asked().join(QChar(0x1f)).toUtf8();
        };
        QByteArray asked;
        if (fault == "full disk") {
            // Room for the blank template, none for the term built into it; nothing else fits.
            const qint64 room = button == "rebuild Yes"  ? before["sys.mdb"].size() + 1024
                                : button == "rebuild No" ? m_folder->ReadBytes("sys.dat").size() + 1024
                                : button == "save"       ? 16
                                                         : 4096;
            // The limit lives for this block, so the comparison at the end runs without it.
            FileSizeLimit limit(room);
            asked = press();
        } else if (fault == "read-only folder") {
            // An empty result means that the folder could not be made read-only; the row is then
            // skipped, as a press would prove nothing.
            const auto result = RunWithReadOnlyFolder(m_folder->Path(), press);
            if (!result)
                QSKIP("cannot make a read-only folder here");
            asked = *result;
        } else {
            asked = press();
        }

        const QStringList messages = QString::fromUtf8(asked).split(QChar(0x1f));
        // The failure has to be the last message: after a failed backup, for example, no load may
        // follow and report something else. If nothing was asked, split still gives one empty
        // string, which fails here. Only the start is compared, as a reason may follow.
        QVERIFY2(messages.last().startsWith(told), qPrintable(messages.last()));
        QVERIFY2(!asked.contains("载入成功"), qPrintable(messages.last()));
        if (button == "rebuild Yes" && fault == "no sys.mdb")
            QVERIFY2(!asked.contains("备份"), qPrintable(messages.last())); // nothing was backed up, so nothing failed
        QCOMPARE(StoredBytes(), before);
    }

    // 二班 stays in row 2 and 三班 in row 3, yet the class list counts as empty, because it ends at
    // the first blank cell. With no class to build for, a start date that is only text must not be
    // refused.
    void emptyClassListEmptiesTheTableWhateverTheStartDate() {
        grid::GridModel& grid = *m_window->Grid();
        grid.ClearCell(1, 0);
        grid.SetCell(1, 1, CellType::Text, QStringLiteral("下周一"));
        ui::Script::QueueAnswer(Answer::No);
        Click("按钮5");
        // Exactly one message, the question whether to keep the old data: neither an error nor a
        // success text follows it.
        QCOMPARE(ui::Script::Asked(), QStringList{QStringLiteral("是否保存原来的数据！！")});
        // The ten old rows are gone, and sys.mdb is the blank template byte for byte.
        QCOMPARE(m_folder->ReadBytes("sys.mdb"), m_folder->ReadBytes("sys.dat"));
    }

private:
    // An absent file gets a marker instead of empty bytes, so a file that a failed press creates
    // or deletes shows up as a difference, even one of zero length.
    QMap<QString, QByteArray> StoredBytes() const {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : kStoredFiles)
            bytes[name] = QFile::exists(m_folder->File(name)) ? m_folder->ReadBytes(name) : QByteArray("(missing)");
        return bytes;
    }
    // click() runs the button's handler, dialogs included, before it returns. The name is the
    // widget's object name in UTF-8.
    void Click(const char* name) { m_window->findChild<QPushButton*>(QString::fromUtf8(name))->click(); }

    std::unique_ptr<WindowTestFolder> m_folder;
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(StoredFileFaultsTest)
#include "stored_file_faults_guitest.moc"
