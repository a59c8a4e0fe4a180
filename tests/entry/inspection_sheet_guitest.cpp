/*
 * Drives the inspection sheet window as a user does and checks what reaches the grid, the shared
 * App() state and sys.mdb. A test gets a fresh folder with a copy of the template, adds records
 * with AddDay or SQL, names area and day through Open and only then constructs the window, which
 * loads that day while it is built. Message boxes and modal runs are scripted: answers and actions
 * are queued before the step that needs them, and ui::Script::Asked() lists the texts shown.
 * StoredRows reads the results back over its own connection, so the checks see the file and not
 * what the window holds.
 */
#include "app/app_state.h"
#include "entry/inspection_sheet_window.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_size.h"
#include "support/inspection_rows.h"
#include "support/window_test_folder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using grid::CellType;

namespace {

const QString kBoys = QStringLiteral("男生寝室");
const QString kGirls = QStringLiteral("女生寝室");
const QString kClassroom = QStringLiteral("教室、卫生区");
// In the order of the boys' grid: entry n is stored from column n + 1, so column 5, headed 门窗墙壁,
// goes to 纪男.
const QStringList kBoysFields = {QStringLiteral("地面男"), QStringLiteral("走廊男"), QStringLiteral("被子男"),
                                 QStringLiteral("盆鞋男"), QStringLiteral("纪男")};
// The score columns that a save of the boys' sheet must leave alone: the five of the girls' sheet,
// then the six of the classroom sheet, both in grid order.
const QStringList kOtherFields = {QStringLiteral("地面女"), QStringLiteral("走廊女"), QStringLiteral("被子女"),
                                  QStringLiteral("盆鞋女"), QStringLiteral("纪女"),   QStringLiteral("地面教"),
                                  QStringLiteral("走廊教"), QStringLiteral("天花板"), QStringLiteral("门窗"),
                                  QStringLiteral("桌凳"),   QStringLiteral("卫生区")};

// Worked out anew at each call: after a test has moved the working folder, the same call has to
// lead to the file in its new place.
QString DatabasePath() { return DataFile(QStringLiteral("sys.mdb")); }

// Runs one statement on a connection of its own, apart from the window's. QVERIFY returns only
// from the function it stands in, so after a failure the calling test is marked failed but runs
// on.
void Execute(const QString& sql, const QVariantList& parameters = {}) {
    db::Connection connection;
    QVERIFY(connection.Open(DatabasePath(), QString()));
    QString error;
    QVERIFY2(connection.Execute(sql, parameters, &error), qPrintable(error));
}

// One record per class on the day, appended in the order given.
void AddDay(const QDate& day, const QStringList& classes) {
    // A name may occur twice in the list; that gives two records of one class on one day.
    for (const QString& className : classes)
        QVERIFY(InsertInspectionRows(DatabasePath(), className, day, 1));
}

// The day's records in storage order, each as "班级|field|field..." with NULL written as "null".
QStringList StoredRows(const QDate& day, const QStringList& fields) {
    db::Connection connection;
    connection.Open(DatabasePath(), QString());
    db::RecordSet records(&connection);
    // The parameter is the zero-padded ISO text, 2023-09-04, not the unpadded 2023-9-4 that the
    // window keeps in SheetDateSql.
    records.Open(QStringLiteral("select * from 卫生 where 日期=?"), {day.toString(Qt::ISODate)});
    QStringList rows;
    while (!records.IsEof()) {
        QStringList values = {records.ReadText(QStringLiteral("班级"))};
        // NULL is kept apart from 0 because the difference tells whether a save has run: a new
        // record holds NULL, and a save turns an empty cell into 0.
        for (const QString& field : fields)
            values << (records.IsNull(field) ? QStringLiteral("null") : records.ReadText(field));
        rows << values.join(QLatin1Char('|'));
        records.Next();
    }
    return rows;
}

// Leaves out row 0, the headers. An empty cell gives nothing between two bars, so a class without
// scores on the boys' sheet reads "一班|||||".
QStringList RowTexts(const grid::GridModel& grid) {
    QStringList rows;
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.ColumnCount(); ++column)
            cells << grid.CellText(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Types text into a cell as a user does: the first key opens the editor and replaces the cell, Enter
// commits (pass commit = false to leave the editor open).
void TypeIntoCell(grid::GridView* view, int row, int column, const QString& text, bool commit = true) {
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    // The editor exists only once the view has had its first key, so the text is split: for "6.5"
    // the view gets "6" and the editor ".5". With a single character nothing is left to type and
    // Enter follows at once.
    QTest::keyClicks(view, text.left(1));
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    QVERIFY2(editor, "typing opens the cell's editor");
    QTest::keyClicks(editor, text.mid(1));
    if (commit)
        QTest::keyClick(editor, Qt::Key_Return);
}

// Presses the keys as a user does, each into whatever has the keyboard at that moment: a text is typed,
// "<Right>", "<Left>", "<Up>", "<Down>", "<Enter>" and "<Esc>" are those keys.
void PressKeys(const QStringList& keys) {
    const QHash<QString, Qt::Key> named = {{QStringLiteral("<Right>"), Qt::Key_Right},
                                           {QStringLiteral("<Left>"), Qt::Key_Left},
                                           {QStringLiteral("<Up>"), Qt::Key_Up},
                                           {QStringLiteral("<Down>"), Qt::Key_Down},
                                           {QStringLiteral("<Enter>"), Qt::Key_Return},
                                           {QStringLiteral("<Esc>"), Qt::Key_Escape}};
    // The widget with the keyboard is looked up for each entry, because a key may open an editor
    // or close it and hand the focus back to the grid.
    for (const QString& key : keys) {
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "something has the keyboard");
        if (named.contains(key)) {
            QTest::keyClick(target, named.value(key));
        } else {
            // Looked up again for each character too: in "10" the "1" goes to the grid and opens
            // the editor, which must then receive the "0".
            for (const QChar c : key)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    QApplication::processEvents();
}

// Closes a modal window that a test's steps left open, so that a failed check ends the test instead of
// leaving it waiting.
struct RejectAtEnd {
    // Not owned: the dialog is a local of the test function and outlives this guard, which lives
    // inside the modal action.
    QDialog* dialog;
    // A failing QVERIFY returns from the action early, and this destructor still runs. Without it
    // the dialog would stay open and ui::ExecModal would not return. A dialog the steps have
    // already closed is left alone.
    ~RejectAtEnd() {
        if (dialog->isVisible())
            dialog->reject();
    }
};

// Gives the sheet's grid the keyboard on that cell, as a click on it does.
void KeyboardToCell(InspectionSheetWindow* sheet, int row, int column) {
    // PressKeys types into the focus widget, so a current cell alone is not enough. Only a shown
    // window can hold the focus, which is why the callers do this inside a modal action.
    sheet->GridView()->setFocus();
    sheet->GridView()->setCurrentIndex(sheet->Grid()->index(row, column));
}

// Finds the button by its object name. On this sheet 按钮1 saves, 按钮2 goes one day back and 按钮3 one
// day on.
void Click(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A missing label gives a text that no check expects, so the comparison fails with a readable
// value instead of a null pointer being followed.
QString LabelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

// A Monday. The tests use the day after it as the neighbour that must stay untouched or that 按钮3
// moves to.
const QDate kDay(2023, 9, 4);

// The start shared by the messages of a failed save; the tests append the cause they expect and
// compare with startsWith.
const QString kSaveFailed = QStringLiteral("保存失败，本页的分数都没有存入数据库：");

// File permissions do not bind root: while this lives, the process acts as the unprivileged user
// "nobody" (root stays the real user, so it can come back).
class AsUnprivilegedUser {
public:
    // Only the effective user changes. When the tests do not run as root, m_dropped stays false
    // and nothing is switched, since permissions bind that user anyway.
    AsUnprivilegedUser() : m_dropped(geteuid() == 0 && seteuid(65534) == 0) {}
    // Staying the other user would spoil the tests that follow, so a failed return ends the whole
    // process.
    ~AsUnprivilegedUser() {
        if (m_dropped && seteuid(0) != 0)
            qFatal("cannot return to root");
    }

private:
    bool m_dropped;
};

// While this lives, no file of the process may grow beyond a few bytes, as on a full disk.
class FileSizeLimit {
public:
    FileSizeLimit() {
        // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets
        // the write fail with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit goes down. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous{};
};

void SetPermissions(const QString& path, QFile::Permissions permissions) {
    QVERIFY(QFile::setPermissions(path, permissions));
}

const QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
// Writing is open to everybody, because in the permission cases the save may run as another user
// than the owner of the file.
const QFile::Permissions kReadWrite = kReadOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
// The execute bits let a process enter the folder, so the database in it can still be reached;
// what is refused is creating files beside it, such as SQLite's journal.
const QFile::Permissions kFolderReadOnly = kReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
const QFile::Permissions kFolderReadWrite = kFolderReadOnly | kReadWrite;

} // namespace

// QtTest runs the private slots as tests, calls a slot ending in _data for the rows of its
// namesake, and puts init and cleanup around each row, so rows share no folder.
class InspectionSheetTest : public QObject {
    Q_OBJECT

private:
    // Made anew by init and dropped by cleanup. The window of a test is a local variable, so it is
    // gone before its folder is.
    std::unique_ptr<WindowTestFolder> m_folder;

    // Opens no window: it sets the two selections that the window's constructor reads, so it must
    // come before the window is declared. The date is written unpadded, as in 2023年9月4日.
    void Open(const QString& area, const QDate& day) {
        App().selection.SelectedArea = area;
        App().selection.SelectedDateText =
            QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
    }

private slots:
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        QVERIFY(m_folder->CopyTemplateAs());
    }
    void cleanup() { m_folder.reset(); }

    void layoutOfEachArea_data() {
        QTest::addColumn<QString>("area");
        // Compared character by character, the blanks at both ends included.
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("widthOfColumn4");
        QTest::newRow("boys") << kBoys
                              << QStringList{" 班  级", " 地  面", " 走  郎", "被子被面", " 盆、鞋、牙具、包摆放",
                                             "门窗墙壁"}
                              << 150;
        QTest::newRow("girls") << kGirls
                               << QStringList{" 班  级", " 地  面", " 走  郎", "被子被面", " 盆、鞋、牙具、包摆放",
                                              "门窗墙壁"}
                               << 150;
        QTest::newRow("classroom") << kClassroom << QStringList{" 班  级",  " 地  面",   " 走  郎", " 天花板 ",
                                                                " 门  窗 ", "桌凳整齐 ", " 卫生区 "}
                                   << 60;
    }
    void layoutOfEachArea() {
        QFETCH(QString, area);
        QFETCH(QStringList, headers);
        QFETCH(int, widthOfColumn4);
        // Written before the window exists, because the constructor takes the remarks label from
        // the item 备注.
        m_folder->WriteText(QStringLiteral("sys.ini"), "[sys]\n备注=每天早上七点检查\n");
        Open(area, kDay);
        InspectionSheetWindow sheet;
        const grid::GridModel& grid = *sheet.Grid();

        QCOMPARE(sheet.size(), ui::DesignedClientSize(QSize(566, 776)));
        QCOMPARE(sheet.windowTitle(), QString());
        QCOMPARE(LabelText(&sheet, "透明标签2"), area + QStringLiteral("检查记载表"));
        QCOMPARE(LabelText(&sheet, "透明标签1"), QStringLiteral("2023年9月4日 星期一"));
        const QLabel* dateLabel = sheet.findChild<QLabel*>(QStringLiteral("透明标签1"));
        QVERIFY2(dateLabel->fontMetrics().horizontalAdvance(QStringLiteral("2028年12月28日 星期三")) <=
                     dateLabel->contentsRect().width(),
                 "the longest date with its weekday is not cut off");
        QCOMPARE(LabelText(&sheet, "透明标签3"), QStringLiteral("每天早上七点检查"));
        QCOMPARE(App().SheetDateSql, QStringLiteral("2023-9-4"));
        QCOMPARE(App().SheetWeekdayName, QStringLiteral("星期一"));

        QCOMPARE(grid.ColumnCount(), headers.size());
        QStringList shown;
        for (int column = 0; column < grid.ColumnCount(); ++column)
            shown << grid.CellText(0, column);
        QCOMPARE(shown, headers);
        QCOMPARE(grid.ColumnWidth(4), widthOfColumn4);
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            // Column 4 is left to the check above, since its width depends on the area: 150 under
            // the long dormitory heading, 60 on the classroom sheet.
            if (column != 4)
                QCOMPARE(grid.ColumnWidth(column), 60);
            QCOMPARE(grid.ColumnType(column), column == 0 ? CellType::Text : CellType::Number);
        }
        QCOMPARE(grid.RowHeight(), 24);
    }

    void longRemarksWrapInsideTheWindow() {
        // The first line is too long for the label's width and wraps.
        const QString remarks = QStringLiteral("一、每天早上七点检查寝室，七点二十检查教室和卫生区，每项满分十分，"
                                               "迟到按缺勤计。\n二、扣分当天公布。");
        QVERIFY(ini::WriteItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("备注"), remarks));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        const QLabel* label = sheet.findChild<QLabel*>(QStringLiteral("透明标签3"));
        const QWidget* area = sheet.findChild<QWidget*>(QStringLiteral("透明标签3区域"));
        QCOMPARE(label->text(), remarks);
        QVERIFY(label->wordWrap());
        const int needed = label->heightForWidth(area->width());
        // Three lines at least: the first paragraph wraps into two, and the line break in the text
        // starts another.
        QVERIFY(needed >= 3 * label->fontMetrics().lineSpacing());
        // All three lines are shown, below the grid and above the window's lower edge.
        QVERIFY(area->height() >= needed);
        QCOMPARE(area->y(), 704);
        // QRect::bottom() is y + height − 1, the last row of pixels inside the area, so it has to
        // be smaller than the window's height.
        QVERIFY(area->geometry().bottom() < sheet.height());
    }

    void loadShowsTheDaysRecordsInStorageOrder() {
        // Storage order, not name order; another day's records stay out.
        AddDay(kDay, {QStringLiteral("高一3班"), QStringLiteral("高一1班"), QStringLiteral("高一2班")});
        AddDay(kDay.addDays(1), {QStringLiteral("高二1班")});
        Execute(QStringLiteral(
            "update 卫生 set 地面男=9.5, 走廊男=9.3, 被子男=10, 盆鞋男=0, 地面女=7 where 班级='高一1班'"));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;

        // The stored 0 shows as "0" while the NULL in 纪男 shows as an empty cell, and the 7 in 地面女
        // belongs to another area and must not appear.
        QCOMPARE(RowTexts(*sheet.Grid()), QStringList({"高一3班|||||", "高一1班|9.5|9.3|10|0|", "高一2班|||||"}));
        QCOMPARE(App().ClassNames, QStringList({"高一3班", "高一1班", "高一2班"}));
        // Filling the grid from the database must not count as an edit, or closing an untouched
        // sheet would ask about saving.
        QCOMPARE(App().SheetModified, 0);
    }

    void saveWritesOnlyTheAreasColumns() {
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班")});
        // Every column of the other areas gets its own number, so a score written to a wrong one
        // would show against othersBefore.
        Execute(QStringLiteral("update 卫生 set 地面女=1, 走廊女=2, 被子女=3, 盆鞋女=4, 纪女=5, 地面教=6, 走廊教=7, "
                               "天花板=8, 门窗=9, 桌凳=10, 卫生区=11"));
        Execute(QStringLiteral("update 卫生 set 地面男=5 where 班级='二班'"));
        const QStringList othersBefore = StoredRows(kDay, kOtherFields);
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        grid::GridModel& grid = *sheet.Grid();

        TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("8"));
        TypeIntoCell(sheet.GridView(), 1, 5, QStringLiteral("6.5"));
        // Set through the model and not the keyboard: an edit made this way has to be saved as
        // well.
        QVERIFY(grid.setData(grid.index(2, 3), QStringLiteral("7"), Qt::EditRole));
        // Column 0 is never saved, so it takes no typing: a score typed there would be lost.
        sheet.GridView()->setCurrentIndex(grid.index(2, 0));
        QTest::keyClicks(sheet.GridView(), QStringLiteral("9"));
        QVERIFY(!sheet.GridView()->indexWidget(grid.index(2, 0)));
        QCOMPARE(grid.CellText(2, 0), QStringLiteral("二班"));
        QCOMPARE(App().SheetModified, 1);
        Click(&sheet, "按钮1");

        QCOMPARE(App().SheetModified, 0);
        // In row 1 the typed 8 and 6.5 are stored and the three empty cells between them become 0.
        // Row 2 keeps its loaded 5, gains the 7 and has its other NULLs turned into 0.
        QCOMPARE(StoredRows(kDay, kBoysFields), QStringList({"一班|8|0|0|0|6.5", "二班|5|0|7|0|0"}));
        QCOMPARE(StoredRows(kDay, kOtherFields), othersBefore);
        QCOMPARE(StoredRows(kDay.addDays(1), kBoysFields), QStringList());
        QCOMPARE(ui::Script::Asked(), QStringList());

        // A second save without an edit stores the same again, silently.
        Click(&sheet, "按钮1");
        QCOMPARE(StoredRows(kDay, kBoysFields), QStringList({"一班|8|0|0|0|6.5", "二班|5|0|7|0|0"}));
        QCOMPARE(ui::Script::Asked(), QStringList());
    }

    void emptiedCellIsStoredAsZeroAndShownAsZeroAfterReload() {
        AddDay(kDay, {QStringLiteral("一班")});
        Execute(QStringLiteral("update 卫生 set 地面教=9, 走廊教=8, 天花板=7, 门窗=6, 桌凳=5, 卫生区=4"));
        Open(kClassroom, kDay);
        {
            InspectionSheetWindow sheet;
            grid::GridView* view = sheet.GridView();
            // Column 6 is 卫生区, loaded as 4, so a 0 in the file can only come from the emptied
            // cell.
            view->setCurrentIndex(view->model()->index(1, 6));
            QTest::keyClick(view, Qt::Key_Delete);
            QCOMPARE(sheet.Grid()->CellText(1, 6), QString());
            Click(&sheet, "按钮1");
            // The grid is not reloaded by a save: the cell stays empty on screen.
            QCOMPARE(sheet.Grid()->CellText(1, 6), QString());
        }
        QCOMPARE(StoredRows(kDay, {QStringLiteral("卫生区")}), QStringList({"一班|0"}));
        InspectionSheetWindow reopened;
        QCOMPARE(RowTexts(*reopened.Grid()), QStringList({"一班|9|8|7|6|5|0"}));
    }

    void fractionalScoreRoundTrips() {
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kGirls, kDay);
        {
            InspectionSheetWindow sheet;
            TypeIntoCell(sheet.GridView(), 1, 2, QStringLiteral("9.5"));
            TypeIntoCell(sheet.GridView(), 1, 3, QStringLiteral("9.3"));
            Click(&sheet, "按钮1");
        }
        db::Connection connection;
        QVERIFY(connection.Open(DatabasePath(), QString()));
        db::RecordSet records(&connection);
        QVERIFY(records.Open(QStringLiteral("select 走廊女, 被子女 from 卫生")));
        QCOMPARE(records.ReadNumber(QStringLiteral("走廊女")), 9.5);
        // QCOMPARE lets doubles differ by about 1 part in 10^12. A 9.3 that had passed through
        // single precision would be off by about 2 parts in 10^8 and fail.
        QCOMPARE(records.ReadNumber(QStringLiteral("被子女")), 9.3);
        InspectionSheetWindow reopened;
        QCOMPARE(RowTexts(*reopened.Grid()), QStringList({"一班|0|9.5|9.3|0|0"}));
    }

    // Plain decimal texts, never an exponent or "-0", each of which commits in place as it stands.
    void scoresShowAsPlainNumbersAndCommitUnchanged() {
        AddDay(kDay, {QStringLiteral("一班")});
        // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold, so it
        // shows as 16777216. 100000 and 0.0001 must do without an exponent, -0.0 must lose its
        // sign, and 0.1 must not show the digits of its inexact binary form.
        Execute(QStringLiteral("update 卫生 set 地面男=100000, 走廊男=0.0001, 被子男=-0.0, 盆鞋男=16777217, 纪男=0.1"));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        const QStringList shown = {"一班|100000|0.0001|0|16777216|0.1"};
        QCOMPARE(RowTexts(*sheet.Grid()), shown);
        grid::GridView* view = sheet.GridView();
        for (int column = 1; column <= 5; ++column) {
            const QModelIndex cell = view->model()->index(1, column);
            view->setCurrentIndex(cell);
            QTest::keyClick(view, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            // An editor still open here would mean that the sheet refuses a text it has itself
            // written into the cell.
            QVERIFY2(!view->IsEditing(), qPrintable(editor->text()));
        }
        QCOMPARE(RowTexts(*sheet.Grid()), shown);
        // Committing a cell without changing its text is no edit.
        QCOMPARE(App().SheetModified, 0);
    }

    // An entry that is no number stops the save and the day move, and is told; corrected, it saves.
    void scoreThatIsNoNumberIsNeverSaved() {
        AddDay(kDay, {QStringLiteral("一班")});
        AddDay(kDay.addDays(1), {QStringLiteral("二班")});
        Execute(QStringLiteral("update 卫生 set 地面男=8"));
        const QStringList fields = {QStringLiteral("地面男"), QStringLiteral("走廊男")};
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        grid::GridView* view = sheet.GridView();
        // Committed before the bad entry is opened, so that a good unsaved score is at stake as
        // well.
        TypeIntoCell(view, 1, 2, QStringLiteral("7"));
        TypeIntoCell(view, 1, 1, QStringLiteral("1,5"), false);

        Click(&sheet, "按钮1");
        Click(&sheet, "按钮3");
        QCOMPARE(ui::Script::Asked(),
                 QStringList({"“1,5”不是可以保存的分数，没有保存。\n请改正，或按 Esc 恢复原来的分数。",
                              "“1,5”不是可以保存的分数，仍停留在这一天。\n请改正，或按 Esc 恢复原来的分数。"}));
        // The refused entry holds back the whole save: the valid 7 is not stored either, and 走廊男
        // is still NULL.
        QCOMPARE(StoredRows(kDay, fields), QStringList({"一班|8|null"}));
        QCOMPARE(LabelText(&sheet, "透明标签1"), QStringLiteral("2023年9月4日 星期一"));
        QCOMPARE(App().SheetModified, 1);
        QVERIFY(view->IsEditing());
        // The model still holds the loaded 8 while the editor shows the refused text.
        QCOMPARE(sheet.Grid()->CellText(1, 1), QStringLiteral("8"));

        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(1, 1)));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("1,5"));
        // Selects the whole text, so that the keys that follow replace "1,5" instead of being
        // added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("1.5"));
        Click(&sheet, "按钮1");
        QCOMPARE(StoredRows(kDay, fields), QStringList({"一班|1.5|7"}));
        // Still the two earlier messages: the save that worked says nothing.
        QCOMPARE(ui::Script::Asked().size(), 2);
    }

    // Closing cannot store an entry that is no number; it says so, then saves the rest as usual.
    void closingWithAScoreThatIsNoNumberTellsAndSavesTheRest() {
        AddDay(kDay, {QStringLiteral("一班")});
        Execute(QStringLiteral("update 卫生 set 地面男=8"));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        TypeIntoCell(sheet.GridView(), 1, 2, QStringLiteral("7"));
        TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("abc"), false);
        // Answers are used in the order the boxes appear: Ok for the notice about the entry, then
        // Yes for the question whether to save.
        ui::Script::QueueAnswer(ui::Answer::Ok);
        ui::Script::QueueAnswer(ui::Answer::Yes);
        sheet.close();
        QCOMPARE(ui::Script::Asked(),
                 QStringList({"“abc”不是可以保存的分数，没有保存。", QStringLiteral("是否保存！")}));
        // The refused "abc" never reached the grid, so the loaded 8 is stored again next to the
        // new 7.
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男"), QStringLiteral("走廊男")}), QStringList({"一班|8|7"}));
    }

    void twoRecordsOfOneClassEachSaveIntoTheirOwnRow() {
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班"), QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        // One name per record and not per class, so the list runs parallel to the grid's rows.
        QCOMPARE(App().ClassNames, QStringList({"一班", "二班", "一班"}));
        TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("1"));
        TypeIntoCell(sheet.GridView(), 2, 1, QStringLiteral("2"));
        TypeIntoCell(sheet.GridView(), 3, 1, QStringLiteral("3"));
        Click(&sheet, "按钮1");
        // The class name cannot tell rows 1 and 3 apart; a save that looked records up by name
        // would mix up the 1 and the 3.
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList({"一班|1", "二班|2", "一班|3"}));
    }

    void failedSaveLeavesEveryRecordAsItWas() {
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班"), QStringLiteral("三班")});
        Execute(QStringLiteral("update 卫生 set 地面男=1"));
        // The database refuses the third record's write, after the first two have been written.
        Execute(QStringLiteral("create trigger refuse before update on 卫生 when old.班级='三班' "
                               "begin select raise(abort, 'refused'); end"));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        for (int row = 1; row <= 3; ++row)
            TypeIntoCell(sheet.GridView(), row, 1, QStringLiteral("8"));
        Click(&sheet, "按钮1");
        // Two records had already received their 8 when the third was refused, so three times 1
        // means that the whole save was undone.
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList({"一班|1", "二班|1", "三班|1"}));
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked()[0].startsWith(kSaveFailed + QStringLiteral("数据库拒绝了输入的分数")));

        // The next save on the same connection works again.
        Execute(QStringLiteral("drop trigger refuse"));
        // Nothing is typed again: the 8s are still in the grid from before the failure.
        Click(&sheet, "按钮1");
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList({"一班|8", "二班|8", "三班|8"}));
    }

    // Each way a save can fail while the sheet is open: the message names the cause, nothing is
    // stored, the grid and SheetModified stay, and once the cause is gone the same save succeeds.
    void failedSaveIsToldAndKeepsTheEdits_data() {
        // The fault is a key that the two chains of conditions below compare as text, one to cause
        // it and one to remove it. A new row needs a branch in both; the cause is what follows
        // kSaveFailed in the message.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "数据库文件或其所在的文件夹不能写入";
        QTest::newRow("read-only file") << "read-only file"
                                        << "数据库文件或其所在的文件夹不能写入";
        QTest::newRow("full disk") << "full disk"
                                   << "磁盘已满或写入磁盘出错";
        QTest::newRow("another program reading and writing") << "exclusive lock"
                                                             << "数据库正被其他程序使用，等待后仍未释放";
        QTest::newRow("another program writing") << "reserved lock"
                                                 << "数据库正被其他程序使用，等待后仍未释放";
        QTest::newRow("卫生 is a view") << "view"
                                        << "数据库中的“卫生”表缺少分数列或不能写入";
        QTest::newRow("a score column missing") << "missing column"
                                                << "数据库中的“卫生”表缺少分数列或不能写入";
        QTest::newRow("a trigger ignores the writes") << "ignoring trigger"
                                                      << "数据库中的“卫生”表缺少分数列或不能写入";
        QTest::newRow("sys.mdb gone") << "missing file"
                                      << "找不到数据库文件 sys.mdb";
        QTest::newRow("a record of the day gone") << "record gone"
                                                  << "表格有 3 行，数据库中这一天只有 2 条记录";
    }
    void failedSaveIsToldAndKeepsTheEdits() {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班"), QStringLiteral("三班")});
        const QStringList fields = {QStringLiteral("地面男"), QStringLiteral("纪男")};
        const QStringList untouched = {"一班|null|null", "二班|null|null", "三班|null|null"};
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        for (int row = 1; row <= 3; ++row)
            TypeIntoCell(sheet.GridView(), row, 1, QStringLiteral("8"));
        // Only the third row gets a 6 in column 5, so scores saved into the wrong record would
        // show in the last comparison.
        TypeIntoCell(sheet.GridView(), 3, 5, QStringLiteral("6"));
        const QStringList typed = RowTexts(*sheet.Grid());

        const QString folder = m_folder->Path();
        // Declared outside the branches because its lock lasts only while its transaction is open,
        // and that must span the click on save.
        db::Connection otherProgram;
        if (fault == QStringLiteral("read-only folder")) {
            // The file itself is made writable first, so that the folder alone stands in the way.
            // The read-only file case does the reverse.
            SetPermissions(DatabasePath(), kReadWrite);
            SetPermissions(folder, kFolderReadOnly);
        } else if (fault == QStringLiteral("read-only file")) {
            SetPermissions(folder, kFolderReadWrite);
            SetPermissions(DatabasePath(), kReadOnly);
        } else if (fault == QStringLiteral("exclusive lock") || fault == QStringLiteral("reserved lock")) {
            QVERIFY(otherProgram.Open(DatabasePath(), QString()));
            // In SQLite's rollback-journal mode an exclusive transaction shuts out readers too,
            // while an immediate one lets them read and stops only writers. The save must give the
            // same cause for both.
            QVERIFY(otherProgram.Execute(fault == QStringLiteral("exclusive lock")
                                             ? QStringLiteral("begin exclusive")
                                             : QStringLiteral("begin immediate")));
        } else if (fault == QStringLiteral("view")) {
            // The view still delivers the day's records under the name 卫生, but SQLite refuses to
            // update a view that has no instead-of trigger.
            Execute(QStringLiteral("alter table 卫生 rename to 卫生记录"));
            Execute(QStringLiteral("create view 卫生 as select * from 卫生记录"));
        } else if (fault == QStringLiteral("missing column")) {
            // The area sums index reads the column, so it goes first.
            Execute(QStringLiteral("drop index 卫生_班级_日期_得分"));
            Execute(QStringLiteral("alter table 卫生 drop column 纪男"));
        } else if (fault == QStringLiteral("ignoring trigger")) {
            // raise(ignore) skips the update of a row without any error, so the save has to notice
            // by itself that nothing was written.
            Execute(QStringLiteral("create trigger ignore before update on 卫生 begin select raise(ignore); end"));
        } else if (fault == QStringLiteral("missing file")) {
            // Moved aside and not deleted, so that the same file with its records can come back
            // for the second save.
            QVERIFY(QFile::rename(DatabasePath(), DatabasePath() + QStringLiteral(".away")));
        } else if (fault == QStringLiteral("record gone")) {
            Execute(QStringLiteral("delete from 卫生 where 班级='三班'"));
        }

        // The permission cases run the saves as a user whom the permissions bind.
        const bool bound = fault.startsWith(QStringLiteral("read-only"));
        {
            // The block confines the change of user and the size limit to the click: the checks
            // and the repair after it need the test's normal rights again. For the other faults
            // both guards stay empty.
            std::optional<AsUnprivilegedUser> user;
            if (bound)
                user.emplace();
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QStringLiteral("full disk"))
                limit = std::make_unique<FileSizeLimit>();
            Click(&sheet, "按钮1");
        }
        QCOMPARE(ui::Script::Asked().size(), 1);
        const QString message = ui::Script::Asked()[0];
        QVERIFY2(message.startsWith(kSaveFailed + cause), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("表格中输入的内容仍然保留")));
        QCOMPARE(App().SheetModified, 1);
        QCOMPARE(RowTexts(*sheet.Grid()), typed);

        // The cause goes away.
        if (fault == QStringLiteral("read-only folder")) {
            SetPermissions(folder, kFolderReadWrite);
        } else if (fault == QStringLiteral("read-only file")) {
            SetPermissions(DatabasePath(), kReadWrite);
        } else if (fault == QStringLiteral("exclusive lock") || fault == QStringLiteral("reserved lock")) {
            // The transaction has changed nothing; committing it just releases the lock.
            QVERIFY(otherProgram.Execute(QStringLiteral("commit")));
            otherProgram.Close();
        } else if (fault == QStringLiteral("view")) {
            Execute(QStringLiteral("drop view 卫生"));
            Execute(QStringLiteral("alter table 卫生记录 rename to 卫生"));
        } else if (fault == QStringLiteral("missing column")) {
            // The new column is NULL in all records, as the old one was. The dropped index is not
            // made again, and the save below works without it.
            Execute(QStringLiteral("alter table 卫生 add column 纪男 REAL"));
        } else if (fault == QStringLiteral("ignoring trigger")) {
            Execute(QStringLiteral("drop trigger ignore"));
        } else if (fault == QStringLiteral("missing file")) {
            QVERIFY(QFile::rename(DatabasePath() + QStringLiteral(".away"), DatabasePath()));
        } else if (fault == QStringLiteral("record gone")) {
            // The new record is appended last, which puts 三班 back in the place it had when the
            // sheet was loaded.
            AddDay(kDay, {QStringLiteral("三班")});
        }
        // Looked at only after the repair, because with the file away or the column missing these
        // fields could not be read.
        QCOMPARE(StoredRows(kDay, fields), untouched);

        {
            std::optional<AsUnprivilegedUser> user;
            if (bound)
                user.emplace();
            Click(&sheet, "按钮1");
        }
        // One message in total, the one of the failed save; the successful one is silent.
        QCOMPARE(ui::Script::Asked().size(), 1);
        QCOMPARE(App().SheetModified, 0);
        // The scores come from the grid as typed before the failure, and the cells of 纪男 left
        // empty become 0.
        QCOMPARE(StoredRows(kDay, fields), QStringList({"一班|8|0", "二班|8|0", "三班|8|6"}));
    }

    void saveGoesToTheFileThatIsThereNow() {
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("9"));
        // sys.mdb is replaced by a new file (as a load does) while the sheet is open.
        const QString copy = DatabasePath() + QStringLiteral(".new");
        QVERIFY(QFile::copy(DatabasePath(), copy));
        // POSIX rename replaces an existing target in one step, where QFile::rename would refuse.
        // A connection kept open since the load would still write to the old file, which no longer
        // has a name, so the 9 would be missing here.
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(DatabasePath()).constData()) == 0);
        Click(&sheet, "按钮1");
        QCOMPARE(ui::Script::Asked(), QStringList());
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList{"一班|9"});
    }

    // The working folder renamed while the sheet is open: the save follows the folder, as every other
    // file of it does, and nothing is stored where the folder was.
    void saveFollowsTheWorkingFolderWhenItIsMoved() {
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("9"));
        const QString moved = m_folder->Path() + QStringLiteral("-moved");
        QVERIFY(QDir().rename(m_folder->Path(), moved));
        Click(&sheet, "按钮1");
        // The results are collected first and the folder is moved back before anything is
        // compared: a failing QCOMPARE returns at once, and cleanup would then not find the folder
        // in its place.
        const QStringList asked = ui::Script::Asked();
        const QStringList stored = StoredRows(kDay, {QStringLiteral("地面男")});
        // A save that held on to the old path might have made the folder again there.
        const bool nothingWhereItWas = !QFileInfo::exists(m_folder->Path());
        QVERIFY(QDir().rename(moved, m_folder->Path()));
        QCOMPARE(asked, QStringList());
        QCOMPARE(stored, QStringList{"一班|9"});
        QVERIFY(nothingWhereItWas);
    }

    void failedSaveKeepsTheSheetOnItsDayAndOpen() {
        AddDay(kDay, {QStringLiteral("一班")});
        AddDay(kDay.addDays(1), {QStringLiteral("二班")});
        Execute(QStringLiteral("create trigger ignore before update on 卫生 begin select raise(ignore); end"));
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        // Queued first and run while ui::ExecModal shows the sheet, since whether the window stays
        // open can only be tested while it is open.
        ui::Script::QueueModalAction([this](QDialog* dialog) {
            auto* shown = static_cast<InspectionSheetWindow*>(dialog);
            TypeIntoCell(shown->GridView(), 1, 1, QStringLiteral("5"));
            // Both day buttons save before they move. With the trigger ignoring the writes neither
            // may move, so label, selected date, typed 5 and SheetModified stay as they were.
            for (const char* button : {"按钮2", "按钮3"}) {
                Click(dialog, button);
                QCOMPARE(LabelText(dialog, "透明标签1"), QStringLiteral("2023年9月4日 星期一"));
                QCOMPARE(App().selection.SelectedDateText, QStringLiteral("2023年9月4日"));
                QCOMPARE(shown->Grid()->CellText(1, 1), QStringLiteral("5"));
                QCOMPARE(App().SheetModified, 1);
            }
            // Yes to "是否保存！" with a save that fails keeps the sheet open, and closing asks again.
            ui::Script::QueueAnswer(ui::Answer::Yes);
            dialog->close();
            QVERIFY(dialog->isVisible());
            // Removed while the sheet is still open, so the second closing can store the 5 that
            // the first one could not.
            Execute(QStringLiteral("drop trigger ignore"));
            ui::Script::QueueAnswer(ui::Answer::Yes);
            dialog->close();
        });
        ui::ExecModal(&sheet);
        QVERIFY(!sheet.isVisible());
        const QStringList asked = ui::Script::Asked();
        QCOMPARE(asked.size(), 5);
        // The five boxes in order: the failed saves of 按钮2 and 按钮3 (0 and 1), the question (2),
        // the failed save after Yes (3) and the question of the second closing (4).
        for (int i : {0, 1, 3})
            QVERIFY(asked[i].startsWith(kSaveFailed));
        QCOMPARE(asked[2], QStringLiteral("是否保存！"));
        QCOMPARE(asked[4], QStringLiteral("是否保存！"));
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList{"一班|5"});
    }

    void reloadFromTwelveRowsToThree() {
        QStringList twelve;
        for (int n = 1; n <= 12; ++n)
            twelve << QStringLiteral("旧%1班").arg(n);
        AddDay(kDay, twelve);
        // Run before the next day has records, so only the twelve get a 4; any 4 on screen after
        // the move would be a leftover of them.
        Execute(QStringLiteral("update 卫生 set 纪男=4"));
        AddDay(kDay.addDays(1), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        // Twelve records and the header row.
        QCOMPARE(sheet.Grid()->RowCount(), 13);

        Click(&sheet, "按钮3");
        QCOMPARE(sheet.Grid()->RowCount(), 4);
        QCOMPARE(sheet.Grid()->ColumnCount(), 6);
        QCOMPARE(RowTexts(*sheet.Grid()), QStringList({"甲|||||", "乙|||||", "丙|||||"}));
        QCOMPARE(App().ClassNames, QStringList({"甲", "乙", "丙"}));
        QCOMPARE(sheet.Grid()->CellText(0, 4), QStringLiteral(" 盆、鞋、牙具、包摆放"));
    }

    void dayMoves_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("dateSql");
        // 2010 is no leap year, so the day before 1 March is the 28th; 2008 is one, so 28 February
        // is followed by the 29th.
        QTest::newRow("back over the end of February") << QDate(2010, 3, 1) << "按钮2"
                                                       << "2010年2月28日"
                                                       << "2010年2月28日 星期日"
                                                       << "2010-2-28";
        QTest::newRow("on into a leap day") << QDate(2008, 2, 28) << "按钮3"
                                            << "2008年2月29日"
                                            << "2008年2月29日 星期五"
                                            << "2008-2-29";
        QTest::newRow("on into the next year") << QDate(2009, 12, 31) << "按钮3"
                                               << "2010年1月1日"
                                               << "2010年1月1日 星期五"
                                               << "2010-1-1";
    }
    void dayMoves() {
        QFETCH(QDate, from);
        QFETCH(QString, button);
        QFETCH(QString, dateText);
        QFETCH(QString, label);
        QFETCH(QString, dateSql);
        AddDay(from, {QStringLiteral("一班")});
        const QDate to = from.addDays(button == QStringLiteral("按钮3") ? 1 : -1);
        AddDay(to, {QStringLiteral("二班")});
        Open(kClassroom, from);
        InspectionSheetWindow sheet;
        TypeIntoCell(sheet.GridView(), 1, 6, QStringLiteral("7"));

        Click(&sheet, button.toUtf8().constData());
        // The edit went into the day that was shown, without a question.
        QCOMPARE(StoredRows(from, {QStringLiteral("卫生区")}), QStringList({"一班|7"}));
        // 二班 is still NULL: moving to a day only reads it. Had the save gone to the new day, a 7
        // or a 0 would stand here.
        QCOMPARE(StoredRows(to, {QStringLiteral("卫生区")}), QStringList({"二班|null"}));
        QCOMPARE(ui::Script::Asked(), QStringList());
        QCOMPARE(App().selection.SelectedDateText, dateText);
        QCOMPARE(LabelText(&sheet, "透明标签1"), label);
        QCOMPARE(App().SheetDateSql, dateSql);
        QCOMPARE(App().SheetModified, 0);
        QCOMPARE(App().selection.SelectedArea, kClassroom);
        QCOMPARE(RowTexts(*sheet.Grid()), QStringList({"二班||||||"}));
    }

    void dayWithoutRecords() {
        AddDay(kDay.addDays(1), {QStringLiteral("一班")});
        Execute(QStringLiteral("update 卫生 set 地面男=3"));
        // A leftover of an earlier sheet, which loading a day without records has to clear.
        App().ClassNames = QStringList{QStringLiteral("上次")};
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        QCOMPARE(sheet.Grid()->RowCount(), 1);
        QCOMPARE(sheet.Grid()->CellText(0, 5), QStringLiteral("门窗墙壁"));
        QCOMPARE(App().ClassNames, QStringList());
        QCOMPARE(App().SheetModified, 0);
        // Saving a grid that has only its header row must not reach the records of another day.
        Click(&sheet, "按钮1");
        QCOMPARE(StoredRows(kDay.addDays(1), {QStringLiteral("地面男")}), QStringList({"一班|3"}));

        // No database at all reads the same way.
        QVERIFY(QFile::remove(DatabasePath()));
        Click(&sheet, "按钮2");
        QCOMPARE(sheet.Grid()->RowCount(), 1);
        // SQLite can create a missing file when it opens it; the move must leave none behind.
        QVERIFY(!QFile::exists(DatabasePath()));
    }

    void closingAsksOnlyWithUnsavedEdits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("asks");
        QTest::newRow("no edit") << "none" << false;
        // Pressing Delete counts as an edit even though the cell was empty before and looks the
        // same after.
        QTest::newRow("Delete on an empty cell") << "delete" << true;
        QTest::newRow("a typed score") << "type" << true;
        QTest::newRow("a score still in its editor") << "editor" << true;
        QTest::newRow("a typed score, then saved") << "save" << false;
        QTest::newRow("a typed score, then a day move") << "move" << false;
    }
    void closingAsksOnlyWithUnsavedEdits() {
        QFETCH(QString, edit);
        QFETCH(bool, asks);
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        grid::GridView* view = sheet.GridView();
        if (edit == QStringLiteral("delete")) {
            view->setCurrentIndex(view->model()->index(1, 2));
            QTest::keyClick(view, Qt::Key_Delete);
        } else if (edit != QStringLiteral("none")) {
            TypeIntoCell(view, 1, 2, QStringLiteral("6"), edit != QStringLiteral("editor"));
        }
        if (edit == QStringLiteral("save"))
            Click(&sheet, "按钮1");
        if (edit == QStringLiteral("move"))
            Click(&sheet, "按钮3");

        // Queued for every row; where closing asks nothing the answer stays unused, and Asked()
        // shows that no box appeared.
        ui::Script::QueueAnswer(ui::Answer::Yes);
        sheet.close();
        QCOMPARE(ui::Script::Asked(), asks ? QStringList{QStringLiteral("是否保存！")} : QStringList());
        // The 6 was still in its editor when the closing began, so finding it in the file shows
        // that closing commits an open entry before it saves.
        if (edit == QStringLiteral("editor"))
            QCOMPARE(StoredRows(kDay, {QStringLiteral("走廊男")}), QStringList({"一班|6"}));
    }

    void keyboardStaysWithTheGridAfterAButton() {
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班")});
        AddDay(kDay.addDays(1), {QStringLiteral("三班"), QStringLiteral("四班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        sheet.show();
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // and the keys below are sent there.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        grid::GridView* view = sheet.GridView();
        // Clicked on the viewport, which is the part of an item view that receives the mouse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
        for (const char* button : {"按钮1", "按钮3"}) {
            Click(&sheet, button);
            // Typed at the keyboard, as a user goes on after the click.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(sheet.Grid()->CellText(1, 1), QStringLiteral("7"));
            // Enter commits the 7 and moves the current cell one row down.
            QCOMPARE(sheet.Grid()->CurrentRow(), 2);
            // Back to row 1 for the second round, in which 按钮3 loads another day and typing must
            // still land in the same cell.
            view->setCurrentIndex(view->model()->index(1, 1));
        }
        QCOMPARE(LabelText(&sheet, "透明标签1"), QStringLiteral("2023年9月5日 星期二"));
    }

    void everyWayOfClosingAsksOnce_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("yes");
        for (const char* way : {"reject", "accept", "close", "escape"}) {
            QTest::addRow("%s, Yes", way) << QString::fromLatin1(way) << true;
            // After No the edits are still unsaved: a second pass through the closing would ask again.
            QTest::addRow("%s, No", way) << QString::fromLatin1(way) << false;
        }
    }
    void everyWayOfClosingAsksOnce() {
        QFETCH(QString, way);
        QFETCH(bool, yes);
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        // Opened the way the area window opens it; the edit and the closing happen while it is shown.
        ui::Script::QueueModalAction([way](QDialog* dialog) {
            auto* shown = static_cast<InspectionSheetWindow*>(dialog);
            TypeIntoCell(shown->GridView(), 1, 1, QStringLiteral("5"));
            if (way == QStringLiteral("reject"))
                dialog->reject();
            else if (way == QStringLiteral("accept"))
                dialog->accept();
            else if (way == QStringLiteral("close"))
                dialog->close();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Only one answer is queued, and the check on Asked() below would list a second question.
        ui::Script::QueueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        ui::ExecModal(&sheet);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(ui::Script::Asked(), QStringList{QStringLiteral("是否保存！")});
        // After No the field is still NULL and not 0, so no save ran at all.
        QCOMPARE(StoredRows(kDay, {QStringLiteral("地面男")}), QStringList{yes ? "一班|5" : "一班|null"});
    }

    void answerNoLeavesTheStoredValues() {
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        {
            InspectionSheetWindow sheet;
            TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("9"));
            // Stores a first state, to which answering No must lead back.
            Click(&sheet, "按钮1");
            TypeIntoCell(sheet.GridView(), 1, 1, QStringLiteral("3"));
            TypeIntoCell(sheet.GridView(), 1, 2, QStringLiteral("4"));
            ui::Script::QueueAnswer(ui::Answer::No);
            sheet.close();
            QVERIFY(!sheet.isVisible());
            QCOMPARE(ui::Script::Asked(), QStringList{QStringLiteral("是否保存！")});
        }
        // The unsaved 3 and 4 are gone; the zeros come from the first save, which stored the empty
        // cells.
        QCOMPARE(StoredRows(kDay, kBoysFields), QStringList({"一班|9|0|0|0|0"}));
        InspectionSheetWindow reopened;
        QCOMPARE(RowTexts(*reopened.Grid()), QStringList({"一班|9|0|0|0|0"}));
    }

    // Scores typed along a row with the arrow keys land one in each cell, as in a spreadsheet.
    void arrowKeysMoveOnWhileTyping() {
        AddDay(kDay, {QStringLiteral("一班"), QStringLiteral("二班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        ui::Script::QueueModalAction([](QDialog* dialog) {
            const RejectAtEnd closer{dialog};
            auto* shown = static_cast<InspectionSheetWindow*>(dialog);
            KeyboardToCell(shown, 1, 1);
            // An arrow key commits the open entry and moves on, so the five scores fill columns 1
            // to 5; Enter then leads down to row 2, column 5.
            PressKeys({"9", "<Right>", "8", "<Right>", "10", "<Right>", "9", "<Right>", "8", "<Enter>"});
            // Down from the last cell typed, then back up and left along the second row.
            PressKeys({"<Left>", "7", "<Left>", "6", "<Up>", "5", "<Enter>"});
            Click(dialog, "按钮1");
            dialog->reject();
        });
        ui::ExecModal(&sheet);
        // In the second row 7 lands in column 4 and 6 in column 3. Up leads to row 1, column 3,
        // where the 5 replaces the 10.
        QCOMPARE(StoredRows(kDay, kBoysFields), QStringList({"一班|9|8|5|9|8", "二班|0|0|6|7|0"}));
        QCOMPARE(ui::Script::Asked(), QStringList());
    }

    // A typed entry that is no number stays in its cell; Escape then restores that cell alone, and the
    // scores typed before it are asked about when the sheet closes, never dropped without a word.
    void refusedEntryKeepsItsCellAndTheOtherScoresAreAskedAbout() {
        AddDay(kDay, {QStringLiteral("一班")});
        Open(kBoys, kDay);
        InspectionSheetWindow sheet;
        ui::Script::QueueModalAction([](QDialog* dialog) {
            const RejectAtEnd closer{dialog};
            auto* shown = static_cast<InspectionSheetWindow*>(dialog);
            KeyboardToCell(shown, 1, 1);
            // The first two scores are committed on the way. "9.5.8" is no number, so neither
            // Right nor Down may leave column 3.
            PressKeys({"9.5", "<Right>", "8", "<Right>", "9.5.8", "<Right>", "<Down>"});
            QCOMPARE(shown->GridView()->currentIndex(), shown->Grid()->index(1, 3));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY2(editor, "the refused entry keeps its editor");
            QCOMPARE(editor->text(), QStringLiteral("9.5.8"));
            QVERIFY(!editor->toolTip().isEmpty());
            // The first Escape gives up the entry and closes its editor; the second reaches the
            // window and closes the sheet, which asks about the 9.5 and the 8.
            PressKeys({"<Esc>", "<Esc>"});
        });
        // Queued before the modal run, because the sheet is closed inside it.
        ui::Script::QueueAnswer(ui::Answer::Yes);
        ui::ExecModal(&sheet);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(ui::Script::Asked(), QStringList{QStringLiteral("是否保存！")});
        // Column 3 was empty before the refused entry and is stored as 0 like the other empty
        // cells.
        QCOMPARE(StoredRows(kDay, kBoysFields), QStringList({"一班|9.5|8|0|0|0"}));
    }
};

// Makes a main function that creates the QApplication and runs the slots. The .moc file is
// included after it because a class with Q_OBJECT defined in a .cpp file needs its generated code
// in the same translation unit.
QTEST_MAIN(InspectionSheetTest)
#include "inspection_sheet_guitest.moc"
