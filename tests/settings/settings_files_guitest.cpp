/*
 * Places good, damaged, unreadable or unwritable settings files under a settings window and
 * compares what it shows, says and writes. One byte image of a good data file is built once, and
 * the damaged versions are cut or patched from it. SettingsOf() reduces a grid to one comparable
 * value, so the same expectation serves for the grid on screen and for the file read back after
 * saving. A test puts its files in place first and opens the window afterwards: the constructor
 * loads them, and complaints about them wait until show().
 */
#include "platform/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "settings/password_rules.h"
#include "settings/settings_grid.h"
#include "settings/settings_window.h"
#include "support/file_faults.h"
#include "support/window_test_folder.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using grid::CellType;

namespace {

// Clear text, used to test a stored form; the settings file receives only the stored form.
const QString kPassword = QStringLiteral("secret");
// Classes fill rows 1 to 12, which makes row 13 the first free one. Tests that add a class write
// there.
const int kClasses = 12;

// The closing bracket keeps the names apart: 高一(1)班 does not occur inside 高一(11)班, so a search for
// one name in the file's bytes cannot hit another.
QString ClassName(int n) { return QStringLiteral("高一(%1)班").arg(n); }

// The settings of a term as a user set them up: 12 classes, start date, weeks, two flags, a password
// (hashed once: every call gives the same bytes).
QByteArray MakeSettingsFileBytes() {
    grid::GridModel grid(settings_grid::InitialRowCount, settings_grid::ColumnCount);
    settings_grid::WriteFixedCells(grid);
    // Row 0 is the heading, so class n stands in row n.
    for (int n = 1; n <= kClasses; ++n)
        grid.SetCell(n, 0, CellType::Text, ClassName(n));
    grid.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
    grid.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
    grid.SetCell(2, 2, CellType::Text, password_rules::MakeStoredForm(kPassword));
    // Rows 3 and 5 are the flags with index 2 and 4.
    grid.SetCell(3, 4, CellType::Logical, true);
    grid.SetCell(5, 4, CellType::Logical, true);
    return grid::EncodeGridFile(grid.FileContent());
}

// Tests compare a file on disk with a later call of this function, which works only because the
// bytes are kept after the first call.
QByteArray SettingsFileBytes() {
    static const QByteArray bytes = MakeSettingsFileBytes();
    return bytes;
}

// Works on its own copy, so the caller's bytes stay good. All occurrences are replaced, so the
// text searched for has to be unique to the cell meant. The assertion catches a text that is no
// longer in the file, which would quietly turn a damaged case into a good one.
QByteArray Replaced(QByteArray bytes, const QByteArray& what, const QByteArray& with) {
    Q_ASSERT(bytes.contains(what));
    return bytes.replace(what, with);
}

// What a grid holds of the settings: classes, start date, weeks, flags, and whether the password holds.
struct Settings {
    QStringList classes;
    QDate start;
    QString weeks;
    QVector<bool> flags;
    // Stored as a yes or no, so that two grids compare by whether the password is accepted and not
    // by the stored text.
    bool passwordHolds = false;
    bool operator==(const Settings&) const = default;
};

// The password is passed separately because an open window blanks its cell in the grid.
Settings SettingsOf(const grid::GridModel& grid, const QString& password) {
    QStringList classes = settings_grid::ClassColumnTexts(grid);
    // Only blanks at the end are dropped. A lost class 5 stays as an empty entry at index 4 of a
    // list that is still 12 long, so the comparison shows which class is missing.
    while (!classes.isEmpty() && classes.last().isEmpty())
        classes.removeLast();
    return {classes, settings_grid::TermStartDate(grid), settings_grid::WeekCountText(grid),
            settings_grid::WeekDisabledFlags(grid), password_rules::Matches(kPassword, password)};
}

} // namespace

// The settings window with its two files, data and sys.ini, damaged, unreadable or failing to be
// written: what can be read is shown, what cannot is told and kept, and "保存退出" stores both files
// or says exactly what it stored.
class SettingsFilesTest : public QObject {
    Q_OBJECT
private slots:
    // No window is opened here, since a test first has to put its data file in place.
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(ini::WriteItems(m_folder->File("sys.ini"), "sys", {{"标题", "旧标题"}, {"备注", "旧备注"}}));
    }
    void cleanup() {
        delete m_window;
        // A test may never set the pointer, so it must not keep the address of the previous test's
        // window, or the next cleanup() would delete it again.
        m_window = nullptr;
        m_folder.reset();
    }

    void spoiltDataFileLosesNothingReadable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        // Cells that read empty: -1 for the start date, n for class n, 0 for none, -2 for all.
        QTest::addColumn<int>("lostCell");
        const QByteArray good = SettingsFileBytes();
        const QString partly = QStringLiteral("设置文件 data 有一部分无法读取：");
        const QString none = QStringLiteral("设置文件 data 无法读取：");
        // An empty text means that no message and no copy of the file are expected: bytes after
        // the complete content lose nothing.
        QTest::newRow("one NUL byte appended") << good + QByteArray(1, '\0') << QString() << 0;
        QTest::newRow("10 MB of blanks and a NUL appended")
            << good + QByteArray(10 * 1024 * 1024, ' ') + QByteArray(1, '\0') << QString() << 0;
        QTest::newRow("cut to its first 1500 bytes")
            << good.left(1500) << none + QStringLiteral("文件不完整，或者不是本程序的设置文件") << -2;
        // The date is well formed but does not exist, since February 2017 has 28 days. Only that
        // cell is lost.
        QTest::newRow("start date 2017-02-30") << Replaced(good, "2017-09-04", "2017-02-30")
                                               << partly + QStringLiteral("1 个单元格无法读取，已留空") << -1;
        QTest::newRow("start date 0000-00-00") << Replaced(good, "2017-09-04", "0000-00-00")
                                               << partly + QStringLiteral("1 个单元格无法读取，已留空") << -1;
        // The search text joins the type to the value, so the type changes in the cell of class 5
        // alone.
        QTest::newRow("a cell of an unknown type")
            << Replaced(good, "{\"type\":1,\"value\":\"" + ClassName(5).toUtf8(),
                        "{\"type\":4,\"value\":\"" + ClassName(5).toUtf8())
            << partly + QStringLiteral("1 个单元格无法读取，已留空") << 5;
        // The cells are intact here, yet nothing of them is used: an unknown version rejects the
        // whole file.
        QTest::newRow("a version this program does not know")
            << Replaced(good, "\"version\":1", "\"version\":2")
            << none + QStringLiteral("它由更新版本的程序写入（格式版本 2），本程序不认识这个版本") << -2;
        // The bytes FF and FE never occur in UTF-8. The cell is still shown, with replacement
        // characters, so it does not count as lost.
        QTest::newRow("two bytes that are not UTF-8 in a class name")
            << Replaced(good, ClassName(7).toUtf8(), QStringLiteral("高一(7)").toUtf8() + "\xff\xfe" + "班")
            << partly + QStringLiteral("有些文字不是 UTF-8 编码") << 0;
    }
    void spoiltDataFileLosesNothingReadable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        QFETCH(int, lostCell);
        // Decoded directly from the good bytes, without a window, as the standard that the damaged
        // cases are measured against.
        const Settings stored = [] {
            grid::GridModel grid(1, 1);
            grid.SetFileContent(*grid::DecodeGridFile(SettingsFileBytes()).content);
            return SettingsOf(grid, settings_grid::SettingsPassword(grid));
        }();
        Settings expected = stored;
        // Even with nothing readable the week rows exist, so the flags are a full list of false
        // and not an empty one.
        if (lostCell == -2)
            expected = Settings{{}, {}, {}, QVector<bool>(settings_grid::WeekRows, false), false};
        if (lostCell == -1)
            expected.start = QDate();
        if (lostCell > 0)
            expected.classes[lostCell - 1].clear();
        // Each of the two bad bytes becomes one U+FFFD; class 7 has index 6.
        if (QTest::currentDataTag() == QByteArray("two bytes that are not UTF-8 in a class name"))
            expected.classes[6] = QStringLiteral("高一(7)\uFFFD\uFFFD班");
        m_folder->WriteText("data", bytes);

        // As "设置" opens it: loaded hidden, the password checked against (2,2), then shown.
        m_window = new SettingsWindow();
        // Read before the cell is blanked below. The save takes the password from what was kept
        // aside, so skipping that step would lose it.
        const QString password = settings_grid::SettingsPassword(*m_window->Grid());
        QCOMPARE(SettingsOf(*m_window->Grid(), password), expected);
        m_window->KeepPasswordAside(password);
        m_window->Grid()->SetCell(settings_grid::PasswordRow, settings_grid::PasswordColumn, CellType::Text, QString());
        // The window is still hidden, and it must not complain before it is shown.
        QVERIFY(ui::Script::Asked().isEmpty());
        m_window->show();

        const QStringList asked = ui::Script::Asked();
        // The end of the copy's name varies, so it is found by pattern and then looked for in the
        // message.
        const QStringList kept = QDir(m_folder->Path()).entryList({"data.damaged-*"}, QDir::Files);
        if (told.isEmpty()) {
            QCOMPARE(asked, QStringList());
            QCOMPARE(kept, QStringList());
        } else {
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].startsWith(told), qPrintable(asked[0]));
            QCOMPARE(kept.size(), 1);
            QVERIFY2(asked[0].contains(QStringLiteral("原来的文件已原样另存为 %1，在同一个文件夹中。").arg(kept[0])),
                     qPrintable(asked[0]));
            QCOMPARE(m_folder->ReadBytes(kept[0]), bytes);
        }

        // Saving replaces the damaged file with what could be read, so from here on the copy is
        // the only place that still holds the rest.
        QSignalSpy saved(m_window, &SettingsWindow::SettingsSaved);
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        QCOMPARE(saved.count(), 1);
        grid::GridModel reread(1, 1);
        QVERIFY(reread.LoadFromFile(m_folder->File("data")));
        QCOMPARE(SettingsOf(reread, settings_grid::SettingsPassword(reread)), expected);
        if (!told.isEmpty())
            QCOMPARE(m_folder->ReadBytes(kept[0]), bytes);
    }

    void saveStoresBothFilesOrSaysWhatItStored_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        // The full disk is imitated by a limit on file size, which is why the expected reason
        // speaks of size.
        QTest::newRow("room for the new sys.ini, none for the new data")
            << "full disk" << QStringLiteral("设置未能保存，窗口保持打开。\n写入 data 失败：文件超过系统允许的大小");
        QTest::newRow("data's replace fails after sys.ini's")
            << "data replace fails"
            << QStringLiteral("只保存了标题和备注；班级、起始日期、周数、禁用设置和密码未能保存，窗口保持打开。\n"
                              "无法用新文件替换 data");
    }
    void saveStoresBothFilesOrSaysWhatItStored() {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        m_folder->WriteText("data", SettingsFileBytes());
        const QByteArray oldIni = m_folder->ReadBytes("sys.ini");
        m_window = new SettingsWindow();
        m_window->show();
        m_window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("新标题"));
        // Both files get a change, so that a partial save can be told from a complete one.
        m_window->Grid()->SetCell(13, 0, CellType::Text, QStringLiteral("新班"));
        QSignalSpy saved(m_window, &SettingsWindow::SettingsSaved);
        if (fault == "full disk") {
            // 1024 bytes are enough for sys.ini but not for data, which is longer than 1500. The
            // limit object lives only for the click, so the reads below are not affected.
            FileSizeLimit limit(1024);
            m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        } else {
            // A folder that is not empty takes the place of data, and a file cannot be renamed
            // over it. The new data can still be written beside it, so the failure comes at the
            // replacing step, after sys.ini has been replaced.
            QVERIFY(QFile::remove(m_folder->File("data")));
            QVERIFY(QDir(m_folder->Path()).mkpath("data/inside"));
            m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        }
        QCOMPARE(saved.count(), 0);
        const QStringList asked = ui::Script::Asked();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(told), qPrintable(asked[0]));
        const QString heading = ini::ReadItem(m_folder->File("sys.ini"), "sys", "标题");
        if (fault == "full disk") {
            // sys.ini would have fitted but is unchanged too: neither old file is replaced until
            // both new ones are written.
            QCOMPARE(m_folder->ReadBytes("sys.ini"), oldIni);
            QCOMPARE(m_folder->ReadBytes("data"), SettingsFileBytes());
        } else {
            QCOMPARE(heading, QStringLiteral("新标题"));
            QVERIFY(QFileInfo(m_folder->File("data")).isDir());
        }
        // The temporary names begin with a dot, so they are listed only with the Hidden filter.
        QCOMPARE(QDir(m_folder->Path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(m_window->isVisible());
    }

    // A file that exists but cannot be read is told when the window opens and never replaced.
    void unreadableFileIsToldAndNeverReplaced_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toldAtOpening");
        QTest::newRow("sys.ini") << "sys.ini" << QStringLiteral("sys.ini 无法读取\n标题和备注显示为空。");
        QTest::newRow("data") << "data" << QStringLiteral("设置文件 data 无法读取：无法打开 data：没有写入或读取的权限");
    }
    void unreadableFileIsToldAndNeverReplaced() {
        QFETCH(QString, file);
        QFETCH(QString, toldAtOpening);
        m_folder->WriteText("data", SettingsFileBytes());
        const QByteArray oldIni = m_folder->ReadBytes("sys.ini");
        // This test uses a window of its own inside the callback and leaves m_window null. The
        // messages return as one byte string, joined by the control character 0x1F and split again
        // below.
        const std::optional<QByteArray> result = RunWithUnreadableFile(m_folder->File(file), [] {
            SettingsWindow window;
            window.show();
            window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("新标题"));
            window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
            return ui::Script::Asked().join(QChar(0x1f)).toUtf8();
        });
        if (!result)
            QSKIP("cannot make a file unreadable here");
        const QStringList asked = QString::fromUtf8(*result).split(QChar(0x1f));
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].startsWith(toldAtOpening), qPrintable(asked[0]));
        // The save is refused because of what happened at opening, even where the file that could
        // not be read is only one of the two.
        QVERIFY2(asked[1].startsWith(QStringLiteral("设置未能保存，窗口保持打开。\n打开窗口时")), qPrintable(asked[1]));
        QCOMPARE(m_folder->ReadBytes("sys.ini"), oldIni);
        QCOMPARE(m_folder->ReadBytes("data"), SettingsFileBytes());
    }

    // A folder moved while the window is open keeps every setting together: both files are stored in
    // the moved folder, none where it was.
    void folderMovedWhileOpenKeepsTheSettingsTogether() {
        m_folder->WriteText("data", SettingsFileBytes());
        m_window = new SettingsWindow();
        m_window->show();
        m_window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("新标题"));
        m_window->Grid()->SetCell(13, 0, CellType::Text, QStringLiteral("新班"));
        const QString moved = m_folder->Path() + QStringLiteral("-moved");
        QVERIFY(QDir().rename(m_folder->Path(), moved));
        // An empty folder is put back at the old path, so that a save using that path would
        // succeed there and be noticed.
        QVERIFY(QDir().mkpath(m_folder->Path()));
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        // Results are collected first and the folder is moved back before they are compared,
        // because a failing comparison returns at once and would leave the folder under its other
        // name.
        const QStringList atOldPlace = QDir(m_folder->Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString movedIniHeading = ini::ReadItem(moved + QStringLiteral("/sys.ini"), "sys", "标题");
        grid::GridModel reread(1, 1);
        const bool read = reread.LoadFromFile(moved + QStringLiteral("/data"));
        QVERIFY(QDir(m_folder->Path()).removeRecursively());
        QVERIFY(QDir().rename(moved, m_folder->Path()));
        QCOMPARE(atOldPlace, QStringList());
        QCOMPARE(movedIniHeading, QStringLiteral("新标题"));
        QVERIFY(read);
        QCOMPARE(reread.CellText(13, 0), QStringLiteral("新班"));
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
    // Null until a test opens its window.
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(SettingsFilesTest)
#include "settings_files_guitest.moc"
