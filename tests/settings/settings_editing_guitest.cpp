/*
 * Drives a real settings window by clicking its buttons and writing its grid, then reads the
 * outcome back from the grid, the log of scripted dialogs and the files in a temporary folder.
 * init() gives each test a new folder and a window opened on it. The window reads its files while
 * it is constructed, so a test that needs other contents deletes that window, writes the file and
 * builds a second one. The application's style sheet and the password hash function are shared by
 * the whole process, so a change to them outlasts the window that was open.
 */
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "settings/password_rules.h"
#include "settings/settings_grid.h"
#include "settings/settings_window.h"
#include "settings/skin_number_box.h"
#include "support/window_test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using grid::CellType;

class SettingsEditingTest : public QObject {
    Q_OBJECT
private slots:
    // The folder has to exist before the window, which looks for its files there as it is
    // constructed.
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        m_window = new SettingsWindow();
    }
    // The window goes before the folder it works in. A test may leave m_window null, since
    // deleting null does nothing.
    void cleanup() {
        delete m_window;
        m_folder.reset();
    }

    void addAndDeleteTouchOnlyAddedRows() {
        grid::GridModel& grid = *m_window->Grid();
        QPushButton* add = m_window->findChild<QPushButton*>(QStringLiteral("按钮3"));
        QPushButton* remove = m_window->findChild<QPushButton*>(QStringLiteral("按钮4"));
        // The grid starts with rows 0 to 21. A click on add appends one at the end, so RowCount()
        // - 1 is the new row: 22, 23, then 24.
        for (const char* name : {"甲班", "乙班", "丙班"}) {
            add->click();
            grid.SetCell(grid.RowCount() - 1, 0, CellType::Text, QString::fromUtf8(name));
        }
        QCOMPARE(grid.RowCount(), 25);

        // Row 21 is the last built-in row, so deleting there must change nothing.
        grid.SetCurrentCell(21, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 25);
        // Row 23 holds 乙班. Removing it moves 丙班 up from row 24 to 23, while row 22 stays where it
        // was.
        grid.SetCurrentCell(23, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 24);
        QCOMPARE(grid.CellText(22, 0), QStringLiteral("甲班"));
        QCOMPARE(grid.CellText(23, 0), QStringLiteral("丙班"));
        grid.SetCurrentCell(22, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 23);
        QCOMPARE(grid.CellText(22, 0), QStringLiteral("丙班"));
    }

    void addedClassRowsSurviveSaveAndReloadAndTheirLabelCellsStayProtected() {
        m_window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
        m_window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
        // Only the second added row gets a name. Row 22 stays blank, so the 24 rows expected after
        // reloading also show that an empty row in the middle is not dropped.
        m_window->Grid()->SetCell(23, 0, CellType::Text, QStringLiteral("初三(9)班"));
        m_window->OnSaveAndCloseClicked();
        // The second window can know the new rows only from the file, so the checks below test
        // what was stored and not what was still in memory.
        delete m_window;
        m_window = new SettingsWindow();
        const grid::GridModel& grid = *m_window->Grid();
        QCOMPARE(grid.RowCount(), 24);
        QCOMPARE(grid.CellText(23, 0), QStringLiteral("初三(9)班"));
        QVERIFY(grid.IsProtected(1, 3));
        QVERIFY2(grid.IsProtected(23, 3), "the protection reaches the last loaded row");
        QVERIFY(!grid.IsProtected(23, 0));
    }

    void selectAllSetsAndClearsTheTwentyFlagsOnly() {
        grid::GridModel& grid = *m_window->Grid();
        // One flag is already set, so a handler that inverted the flags instead of setting them
        // would leave index 6 (row 7) false after the first click.
        grid.SetCell(7, 4, CellType::Logical, true);
        QCheckBox* selectAll = m_window->findChild<QCheckBox*>(QStringLiteral("选择框1"));
        QVERIFY(!selectAll->isChecked());
        selectAll->click();
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, true));
        // Row 21 shares column 4 with the week flags but is a setting of its own, so select all
        // has to stop at row 20.
        QVERIFY(!settings_grid::ByCurrentTimeFlag(grid));
        selectAll->click();
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, false));
    }

    void byCurrentTimeCellCopiesItsValueIntoTheFlags() {
        grid::GridModel& grid = *m_window->Grid();
        // The spy counts the edit below together with whatever the handler causes: if its 20 flag
        // writes raised the signal too, the count would be 21 instead of 1.
        QSignalSpy changes(m_window->GridView(), &grid::GridView::CellChanged);
        grid.SetCurrentCell(21, 4);
        QVERIFY(grid.setData(grid.index(21, 4), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, true));
        QCOMPARE(changes.count(), 1); // "the handler's own writes raise nothing"

        grid.SetCurrentCell(5, 4); // a single week flag afterwards changes only itself
        QVERIFY(grid.setData(grid.index(5, 4), Qt::Unchecked, Qt::CheckStateRole));
        QVector<bool> expected(20, true);
        // Row 0 is the heading, so the flag of row r has index r - 1: row 5 is index 4.
        expected[4] = false;
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), expected);

        grid.SetCurrentCell(21, 4);
        QVERIFY(grid.setData(grid.index(21, 4), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, false));
    }

    void skinStepIsAppliedAndStoredAtOnce() {
        // The window from init() was built before the skin number was in sys.ini, so a new one is
        // needed to pick up the 5.
        delete m_window;
        QVERIFY(ini::WriteItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin"), QStringLiteral("5")));
        m_window = new SettingsWindow();
        SkinNumberBox* box = m_window->findChild<SkinNumberBox*>();
        QCOMPARE(box->Text(), QStringLiteral("5"));
        QVERIFY(box->Edit()->isReadOnly());
        const QString before = qApp->styleSheet();
        box->StepBy(1);
        QCOMPARE(box->Text(), QStringLiteral("6"));
        QCOMPARE(ini::ReadItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin")), QStringLiteral("6"));
        QVERIFY(qApp->styleSheet() != before);
        // 33 is the upper end: a step up from it stays there.
        box->SetText(QStringLiteral("33"));
        box->StepBy(1);
        QCOMPARE(box->Text(), QStringLiteral("33"));
        // An empty box has no number to step from, and even a step down lands on 1, the lower end.
        box->SetText(QString());
        box->StepBy(-1);
        QCOMPARE(box->Text(), QStringLiteral("1"));
        // A step may be larger than one: 1 + 5 gives 6, which is also the number that must still
        // be stored after the window is gone.
        box->StepBy(5);
        QCOMPARE(box->Text(), QStringLiteral("6"));

        delete m_window; // closed without saving
        m_window = nullptr;
        QCOMPARE(ini::ReadItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin")), QStringLiteral("6"));
    }

    void failedSaveSaysSoAndKeepsTheEdits() {
        // A folder that occupies the name makes the write fail whatever rights the user running
        // the test has. It is created after the window has opened, so loading is not disturbed.
        QVERIFY(QDir(m_folder->Path()).mkdir(QStringLiteral("data"))); // the settings file cannot be written
        m_window->Grid()->SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked().first().contains(QStringLiteral("未能保存")));
        QCOMPARE(m_window->Grid()->CellText(1, 0), QStringLiteral("一班"));
        QVERIFY2(m_window->Grid()->CellText(2, 2).isEmpty(), "the stored password never shows in the grid");
    }

    void skinNumberThatCannotBeStoredIsTold() {
        QVERIFY(QDir(m_folder->Path()).mkdir(QStringLiteral("sys.ini"))); // sys.ini cannot be written
        SkinNumberBox* box = m_window->findChild<SkinNumberBox*>();
        box->StepBy(1);
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked().first().startsWith(
            QStringLiteral("皮肤编号未能保存到 sys.ini，下次启动仍用原来的皮肤。\n")));
    }

    // Settings files that parse but are smaller than the grid: grown to 22 x 5 keeping their cells,
    // with the fixed texts, and a new password is stored.
    void smallSettingsFileIsGrownAndKeepsANewPassword_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // The sizes fall short in different ways: no cell at all, only the heading cell, too few
        // rows, and too few columns to hold the flags.
        QTest::newRow("0 x 0") << 0 << 0;
        QTest::newRow("1 x 1") << 1 << 1;
        QTest::newRow("2 rows") << 2 << 5;
        QTest::newRow("22 rows, 3 columns") << 22 << 3;
    }
    void smallSettingsFileIsGrownAndKeepsANewPassword() {
        QFETCH(int, rows);
        QFETCH(int, columns);
        // The first window goes before the small file is written. The pointer is cleared because a
        // failed check before the next window exists would otherwise make cleanup() delete it
        // twice.
        delete m_window;
        m_window = nullptr;
        grid::GridModel small(rows, columns);
        if (rows >= 1 && columns >= 1)
            small.SetCell(0, 0, CellType::Text, QStringLiteral("旧表头"));
        // Reached by 2 x 5 and 22 x 3. The text in (1,1) sits in the date column, whose type must
        // still come out as Date below.
        if (rows >= 2 && columns >= 2) {
            small.SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
            small.SetCell(1, 1, CellType::Text, QStringLiteral("旧文字"));
        }
        QVERIFY(small.SaveToFile(DataFile(QStringLiteral("data"))));

        m_window = new SettingsWindow();
        const grid::GridModel& grid = *m_window->Grid();
        QCOMPARE(grid.RowCount(), 22);
        QCOMPARE(grid.ColumnCount(), 5);
        // Kept as the file had them; only empty fixed cells are filled in.
        QCOMPARE(grid.CellText(0, 0), rows >= 1 ? QStringLiteral("旧表头") : QStringLiteral("设置班级"));
        // With 1 x 1 the file had no row 1, so the cell is new and must be empty.
        QCOMPARE(grid.CellText(1, 0), rows >= 2 && columns >= 2 ? QStringLiteral("一班") : QString());
        QCOMPARE(grid.CellText(0, 4), QStringLiteral("是否禁用"));
        QCOMPARE(grid.CellText(1, 3), QStringLiteral("第一周"));
        QCOMPARE(grid.CellText(20, 3), QStringLiteral("第二十周"));
        QCOMPARE(grid.CellText(21, 3), QStringLiteral("按现行时间"));
        // The 22 x 3 file has no column 4, so its type can only come from the window's own setup.
        QCOMPARE(grid.ColumnType(4), CellType::Logical);
        QCOMPARE(grid.ColumnType(1), CellType::Date);
        QVERIFY(grid.IsProtected(21, 3));

        m_window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->setText(QStringLiteral("新密码"));
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        QCOMPARE(ui::Script::Asked(), QStringList());
        // The 1 x 1 size is only a start: loading resizes the grid to what the file holds.
        grid::GridModel saved(1, 1);
        QVERIFY(saved.LoadFromFile(DataFile(QStringLiteral("data"))));
        QCOMPARE(saved.RowCount(), 22);
        QVERIFY(password_rules::Matches(QStringLiteral("新密码"), settings_grid::SettingsPassword(saved)));
        // Rules out a stored value that would accept an empty password.
        QVERIFY(!password_rules::Matches(QString(), settings_grid::SettingsPassword(saved)));
    }

    // A password that cannot be hashed is told, and nothing is stored: the old password stays.
    void passwordThatCannotBeHashedIsToldAndNothingIsStored_data() {
        QTest::addColumn<QString>("newPassword");
        // "old-stored" is a marker which the test replaces with a real stored form; other values
        // are used as written.
        QTest::addColumn<QString>("keptAside");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a new password") << "新密码"
                                        << "old-stored" << false;
        // Nothing is typed, but clear text kept from the file still has to be hashed before it may
        // be written.
        QTest::newRow("clear text of an older file") << ""
                                                     << "abc" << false;
        // Even an empty password goes through the hash, so this save fails as well.
        QTest::newRow("no password set") << ""
                                         << "" << false;
        // A value already in stored form is written back as it is, so the save succeeds although
        // hashing is broken.
        QTest::newRow("kept in stored form, nothing to hash") << ""
                                                              << "old-stored" << true;
    }
    void passwordThatCannotBeHashedIsToldAndNothingIsStored() {
        QFETCH(QString, newPassword);
        QFETCH(QString, keptAside);
        QFETCH(bool, stored);
        // Made while hashing still works; the failing function is installed further down.
        const QString oldStored = password_rules::MakeStoredForm(QStringLiteral("旧密码"));
        m_window->Grid()->SetCell(2, 2, CellType::Text, oldStored);
        QVERIFY(m_window->Grid()->SaveToFile(DataFile(QStringLiteral("data"))));
        const QByteArray before = m_folder->ReadBytes(QStringLiteral("data"));
        // Puts the window in the state it has after the password check: the cell is blank and the
        // password is held outside the grid.
        m_window->Grid()->SetCell(2, 2, CellType::Text, QString());
        m_window->KeepPasswordAside(keptAside == QStringLiteral("old-stored") ? oldStored : keptAside);
        m_window->Grid()->SetCell(1, 0, CellType::Text, QStringLiteral("一班"));

        // An empty result is how a hash function reports failure.
        password_rules::SetHashFunction([](const QByteArray&) { return QString(); });
        m_window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->setText(newPassword);
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        // Restored before the first check, because a failing check returns from the test and would
        // leave the broken function to the tests after it.
        password_rules::SetHashFunction(nullptr);

        if (stored) {
            QCOMPARE(ui::Script::Asked(), QStringList());
            grid::GridModel saved(1, 1);
            QVERIFY(saved.LoadFromFile(DataFile(QStringLiteral("data"))));
            QCOMPARE(settings_grid::SettingsPassword(saved), oldStored);
            return;
        }
        QCOMPARE(ui::Script::Asked(),
                 QStringList{QStringLiteral("密码无法加密（内存不足或加密库出错），设置未保存，窗口保持打开。")});
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("data")), before);
        QVERIFY2(m_window->Grid()->CellText(2, 2).isEmpty(), "the stored password never shows in the grid");
        QCOMPARE(m_window->Grid()->CellText(1, 0), QStringLiteral("一班"));
        // Once hashing works again, the same click stores.
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        // The log keeps growing within a test, so a size still at 1 means that the second click
        // added no message.
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(m_folder->ReadBytes(QStringLiteral("data")) != before);
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
    // Owned by the test. cleanup() deletes whatever it points to, so a test that deletes the
    // window puts a new one or null here.
    SettingsWindow* m_window = nullptr;
};

// Creates the QApplication that widgets and the style sheet need.
QTEST_MAIN(SettingsEditingTest)
#include "settings_editing_guitest.moc"
