/*
 * Drives a GridView on a real, active window with simulated keys, mouse clicks and input method
 * events, and checks what reaches the GridModel behind it. Before each test function or data row,
 * init builds a small form with one column per kind of cell; cleanup tears it down, so the tests
 * do not depend on one another. The helpers send keys to whichever widget has the focus, so input
 * passes from the view to an open editor as it would for a user. Results are read in three places:
 * the cells of the model, the current index of the view, and signal spies that count
 * notifications.
 */
#include "platform/grid/grid_view.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using grid::CellType;
using grid::GridModel;
using grid::GridView;

// Qt Test runs the private slots as tests, apart from init and cleanup. A slot whose name ends in
// _data fills the table for the test of the same name, which then runs once per row with a fresh
// view and model.
class GridViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headerRowIsTheHeaderAndHidden();
    void typingReplacesAndEnterMovesDown();
    void tabCommitsAndMovesRight();
    void arrowAfterTypingCommitsAndMoves_data();
    void arrowAfterTypingCommitsAndMoves();
    void arrowsStayInTheTextAfterF2OrDoubleClick_data();
    void arrowsStayInTheTextAfterF2OrDoubleClick();
    void arrowOutOfARefusedEntryDoesNotMove();
    void numberEntries_data();
    void numberEntries();
    void refusedEntryKeepsItsCellUntilCorrected();
    void inputMethodTextOpensANumberCell();
    void dateColumnEditsADate();
    void deleteClearsTheCurrentCell();
    void checkBoxTogglesWithSpaceAndClick();
    void protectedCellsStayAsTheyAre();
    void programWritesRaiseNoNotification();
    void currentCellStaysInStep();
    void rangeSettingsReachTheScreen();

private:
    // Takes the row first. The index is built afresh at each use because a QModelIndex must not be
    // kept across inserted, removed or reloaded rows.
    QModelIndex At(int row, int column) const { return m_model->index(row, column); }
    // Types as a user does: each key goes to the widget that has the focus, the open editor included.
    // A character without a key of its own (a full-width digit) comes as a key event with its text.
    static void Type(const QString& text) {
        // The focus widget is looked up again for each character, since the first one may open an
        // editor: of "abc", the "a" goes to the view and the "b" and "c" go to the line edit.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), {});
        }
    }
    // Needs a focus widget, which exists only while the window is active; init waits for that.
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Moves the current cell through the view, not the model, so tests that use it also rely on
    // the model following the view.
    void Select(int row, int column) { m_view->setCurrentIndex(At(row, column)); }

    // Owned by m_view once init has set the parent, so it is never deleted on its own.
    GridModel* m_model = nullptr;
    GridView* m_view = nullptr;
    // The three spies count notifications from the end of init onwards. A test compares totals, so
    // each further signal in the same test adds to the earlier count.
    QSignalSpy* m_content = nullptr;
    QSignalSpy* m_cell = nullptr;
    QSignalSpy* m_keys = nullptr;
};

// Columns: 0 text, 1 date, 2 number, 3 protected texts, 4 logical, as on the settings window.
void GridViewTest::init() {
    // 22 rows are numbered 0 to 21. Row 0 holds the header texts, which leaves rows 1 to 21 for
    // data.
    m_model = new GridModel(22, 5);
    m_model->SetCell(0, 0, CellType::Text, "设置班级");
    m_model->SetCell(0, 1, CellType::Text, "起始日期");
    m_model->SetColumnType(1, CellType::Date);
    m_model->SetColumnWidth(1, 80);
    m_model->SetColumnType(2, CellType::Number);
    m_model->SetColumnType(4, CellType::Logical);
    for (int row = 1; row < 22; ++row)
        m_model->SetCell(row, 3, CellType::Text, QString("第%1周").arg(row));
    // The arguments are first row, first column, last row, last column, so this protects column 3
    // in rows 1 to 21 and leaves the header cell out.
    m_model->SetProtected(1, 3, 21, 3, true);
    m_view = new GridView(m_model);
    // From here on deleting the view deletes the model too. The model has to exist first because
    // the view takes it in its constructor.
    m_model->setParent(m_view);
    m_view->resize(400, 400);
    m_view->show();
    // A QVERIFY that fails in init returns from it, and Qt Test then does not run the test
    // function. Without an exposed and active window, the key helpers would have no focus widget
    // to send to.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    m_view->setFocus();
    // Created last, so that nothing emitted during the setup is counted and each test starts from
    // zero.
    m_content = new QSignalSpy(m_view, &GridView::ContentChanged);
    m_cell = new QSignalSpy(m_view, &GridView::CellChanged);
    m_keys = new QSignalSpy(m_view, &GridView::KeyDown);
}

// The spies have no parent and are deleted one by one. The model goes with the view, its parent,
// so a separate delete here would free it twice.
void GridViewTest::cleanup() {
    delete m_content;
    delete m_cell;
    delete m_keys;
    delete m_view;
}

void GridViewTest::headerRowIsTheHeaderAndHidden() {
    QVERIFY(m_view->isRowHidden(0));
    QVERIFY(!m_view->isRowHidden(1));
    QVERIFY(m_view->verticalHeader()->isHidden());
    QVERIFY(!m_view->horizontalHeader()->isHidden());
    QCOMPARE(m_view->horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(), QString("起始日期"));
    // Column 1 was given a width before the view existed, while column 0 was not, so this pair
    // covers both a stored width and the default.
    QCOMPARE(m_view->columnWidth(1), 80);
    QCOMPARE(m_view->columnWidth(0), m_model->DefaultColumnWidth());
    QCOMPARE(m_view->rowHeight(1), 24);

    // Changing a cell of row 0 after the view was built must also reach the header.
    m_model->SetCell(0, 2, CellType::Text, "设置周数");
    QCOMPARE(m_view->horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(), QString("设置周数"));
    // The new height has to hold for rows added later: the model has rows 0 to 21, so InsertRow
    // appends row 22, which must come out 30 high.
    m_model->SetRowHeight(30);
    m_model->InsertRow();
    QCOMPARE(m_view->rowHeight(22), 30);

    // A load resets the model; the header row must stay hidden afterwards.
    QTemporaryDir dir;
    QVERIFY(m_model->SaveToFile(dir.filePath("data")));
    QVERIFY(m_model->LoadFromFile(dir.filePath("data")));
    QVERIFY(m_view->isRowHidden(0));
    QCOMPARE(m_view->columnWidth(1), 80);
}

void GridViewTest::typingReplacesAndEnterMovesDown() {
    m_model->SetCell(1, 0, CellType::Text, "old");
    Select(1, 0);
    QString seen;
    // Reads the cell while the signal is being emitted. Finding "abc" there proves that the value
    // is stored before listeners are told.
    connect(m_view, &GridView::CellChanged, this, [&](int row, int column) { seen = m_model->CellText(row, column); });

    Type("abc");
    QVERIFY(m_view->IsEditing());
    // Text that is still in the editor is not a change of content; the notification comes with the
    // commit, once for the whole entry and not per key.
    QCOMPARE(m_content->count(), 0);
    Press(Qt::Key_Return);

    QCOMPARE(m_model->CellText(1, 0), QString("abc"));
    QCOMPARE(seen, QString("abc"));
    QCOMPARE(m_content->count(), 1);
    QCOMPARE(m_cell->count(), 1);
    QCOMPARE(m_cell->at(0), (QList<QVariant>{1, 0}));
    QCOMPARE(m_view->currentIndex(), At(2, 0));
    QVERIFY(!m_view->IsEditing());
    // Every key once: the one that opened the editor is not reported twice.
    QCOMPARE(m_keys->count(), 4);
    QCOMPARE(m_keys->last().at(0).toInt(), int(Qt::Key_Return));

    Press(Qt::Key_Return); // Enter outside an editor moves down as well
    QCOMPARE(m_view->currentIndex(), At(3, 0));
}

void GridViewTest::tabCommitsAndMovesRight() {
    Select(5, 0);
    Type("x");
    Press(Qt::Key_Tab);
    QCOMPARE(m_model->CellText(5, 0), QString("x"));
    // Column 1 holds dates, and arriving there by Tab must not open its editor.
    QCOMPARE(m_view->currentIndex(), At(5, 1));
    QVERIFY(!m_view->IsEditing());
    QCOMPARE(m_cell->count(), 1);
}

// As in a spreadsheet: what is typed into a cell is stored by an arrow key, which then moves that way.
void GridViewTest::arrowAfterTypingCommitsAndMoves_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("next"); // column, row
    QTest::newRow("right") << int(Qt::Key_Right) << QPoint(3, 5);
    QTest::newRow("left") << int(Qt::Key_Left) << QPoint(1, 5);
    QTest::newRow("up") << int(Qt::Key_Up) << QPoint(2, 4);
    QTest::newRow("down") << int(Qt::Key_Down) << QPoint(2, 6);
}

void GridViewTest::arrowAfterTypingCommitsAndMoves() {
    QFETCH(int, key);
    QFETCH(QPoint, next);
    // Moving right from column 2 lands on column 3, which init protects. Without this the "7"
    // typed below could not open an editor there.
    m_model->SetProtected(5, 3, 5, 3, false);
    m_model->SetCell(5, 2, CellType::Number, "8");
    Select(5, 2);
    Type("9.5");
    QVERIFY(m_view->IsEditing());
    Press(Qt::Key(key));
    QVERIFY(!m_view->IsEditing());
    QCOMPARE(m_model->CellText(5, 2), QString("9.5"));
    QCOMPARE(m_cell->count(), 1);
    // The table stores the target as x for the column and y for the row, while At takes the row
    // first, hence the swap. For "right", QPoint(3, 5) becomes At(5, 3).
    QCOMPARE(m_view->currentIndex(), At(next.y(), next.x()));
    QCOMPARE(m_keys->last().at(0).toInt(), key);

    // The next cell takes typing at once, and an arrow stores it as well.
    Type("7");
    Press(Qt::Key(key));
    // Just the count and position are compared here, not the text, because the next cell may be of
    // another type: moving left puts the "7" into a date editor.
    QCOMPARE(m_cell->count(), 2);
    QCOMPARE(m_cell->last(), (QList<QVariant>{next.y(), next.x()}));
}

// An editor opened to change the text keeps every arrow key inside it, as in a spreadsheet.
void GridViewTest::arrowsStayInTheTextAfterF2OrDoubleClick_data() {
    QTest::addColumn<QString>("opening");
    QTest::newRow("F2") << "F2";
    QTest::newRow("double click") << "double click";
    QTest::newRow("F2 while typing") << "typing, F2";
    QTest::newRow("click while typing") << "typing, click";
}

void GridViewTest::arrowsStayInTheTextAfterF2OrDoubleClick() {
    QFETCH(QString, opening);
    // The cell holds the same "12" that the typing variants enter, so all four ways of opening
    // lead to the same editor text and share the checks below.
    m_model->SetCell(5, 2, CellType::Number, "12");
    Select(5, 2);
    if (opening == "F2") {
        Press(Qt::Key_F2);
    } else if (opening == "double click") {
        const QPoint cell = m_view->visualRect(At(5, 2)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, cell);
    } else {
        Type("12");
        // The first "1" replaced the old content and left the editor in typing mode, where an
        // arrow would commit. F2 or a click inside the text has to switch it over.
        if (opening.endsWith("F2"))
            Press(Qt::Key_F2);
        else
            QTest::mouseClick(QApplication::focusWidget(), Qt::LeftButton);
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("12"));
    // The ways of opening can leave different cursor positions or selections. This puts the cursor
    // behind the "2" and drops any selection, which the "3" typed later would otherwise replace.
    editor->setCursorPosition(2);
    // From position 2 the cursor goes to 1 with Left, stays there for Up and Down, then goes to 0
    // and back to 1. The "3" typed there turns "12" into "132", which shows that each arrow acted
    // inside the text.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
        Press(key);
    QVERIFY(m_view->IsEditing());
    QCOMPARE(m_view->currentIndex(), At(5, 2));
    QCOMPARE(QApplication::focusWidget(), editor);
    Type("3");
    QCOMPARE(editor->text(), QString("132"));
    Press(Qt::Key_Return);
    QCOMPARE(m_model->CellText(5, 2), QString("132"));
    QCOMPARE(m_view->currentIndex(), At(6, 2));
}

// An arrow key out of a refused entry leaves it as the refusal made it: open, marked, its text kept and
// the selection where it was. The arrows then move inside the text, so that it can be corrected.
void GridViewTest::arrowOutOfARefusedEntryDoesNotMove() {
    m_model->SetCell(5, 2, CellType::Number, "8");
    Select(5, 2);
    Type("9.5.8");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    Press(Qt::Key_Right);
    // Lets queued events run first, so that a close of the editor or a move of the selection that
    // was merely postponed would show up in the checks.
    QCoreApplication::processEvents();
    QVERIFY(m_view->IsEditing());
    QCOMPARE(m_view->currentIndex(), At(5, 2));
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QString("9.5.8"));
    QCOMPARE(editor->toolTip(), QString("请输入数字"));
    QVERIFY(!editor->styleSheet().isEmpty());
    QCOMPARE(m_model->CellText(5, 2), QString("8"));
    QCOMPARE(m_cell->count(), 0);

    // After typing, the cursor stands at 5, behind the last character. Down and Up must not move
    // it and Left takes it to 4, so Backspace removes the point at index 3 and "9.5.8" becomes
    // "9.58".
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left})
        Press(key);
    QCOMPARE(m_view->currentIndex(), At(5, 2));
    Press(Qt::Key_Backspace); // the second point
    QCOMPARE(editor->text(), QString("9.58"));
    // The mark goes as soon as the text is edited, before any new attempt to commit.
    QVERIFY(editor->styleSheet().isEmpty());
    Press(Qt::Key_Return);
    QCOMPARE(m_model->CellText(5, 2), QString("9.58"));
    QCOMPARE(m_view->currentIndex(), At(6, 2));
}

// Each entry is typed into a number cell holding 8, the first key opening the editor, then Enter. A
// refused entry stays whole in its open, marked editor and leaves the cell as it was until Escape.
void GridViewTest::numberEntries_data() {
    // "stored" is the text expected in the cell after a taken entry. Refused rows leave it empty
    // and it is not compared for them; they are told apart by "tip".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tip");
    // Two tips separate two reasons: text that does not read as a plain number, and a well-formed
    // number that cannot be held as a float.
    const QString notANumber = QStringLiteral("请输入数字");
    const QString notHeld = QStringLiteral("数字太大、太小或位数太多，请重新输入");
    QTest::newRow("point first") << ".5" << true << "0.5"
                                 << "";
    QTest::newRow("minus point") << "-.5" << true << "-0.5"
                                 << "";
    QTest::newRow("bare point") << "9." << true << "9"
                                << "";
    QTest::newRow("fraction") << "-9.5" << true << "-9.5"
                              << "";
    QTest::newRow("full-width") << "１０" << true << "10"
                                << "";
    QTest::newRow("full-width point and sign") << "－３．５" << true << "-3.5"
                                               << "";
    QTest::newRow("plus") << "+4" << true << "4"
                          << "";
    QTest::newRow("zeros") << "007.50" << true << "7.5"
                           << "";
    QTest::newRow("minus zero") << "-0" << true << "0"
                                << "";
    // An empty entry is taken and empties the cell; it is not refused as "not a number".
    QTest::newRow("empty") << "" << true << ""
                           << "";
    QTest::newRow("blanks around") << " 7 " << true << "7"
                                   << "";
    QTest::newRow("full-width blanks around") << QString::fromUtf16(u"\u3000９\u3000") << true << "9"
                                              << "";
    // The nearest float to this value is the largest finite one, so it marks the upper edge of
    // what is taken, and it must come back with the same digits, not in exponent form.
    QTest::newRow("largest float") << "340282350000000000000000000000000000000" << true
                                   << "340282350000000000000000000000000000000"
                                   << "";
    QTest::newRow("comma") << "1,5" << false << "" << notANumber;
    QTest::newRow("exponent") << "1e3" << false << "" << notANumber;
    QTest::newRow("minus") << "-" << false << "" << notANumber;
    QTest::newRow("plus alone") << "+" << false << "" << notANumber;
    QTest::newRow("point alone") << "." << false << "" << notANumber;
    QTest::newRow("letters") << "abc" << false << "" << notANumber;
    QTest::newRow("blank inside") << "9 5" << false << "" << notANumber;
    QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << false << "" << notHeld;
    // 16777217 is 2 to the power 24 plus 1, the first whole number a float cannot hold. It would
    // turn into 16777216, so the entry is refused instead of being changed silently.
    QTest::newRow("more digits than a float") << "16777217" << false << "" << notHeld;
    // The value is 10 to the power -51, far below the smallest float above zero, so storing it
    // would give 0.
    QTest::newRow("too small") << "0." + QString(50, QLatin1Char('0')) + "1" << false << "" << notHeld;
}

void GridViewTest::numberEntries() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, stored);
    QFETCH(QString, tip);
    m_model->SetCell(2, 2, CellType::Number, "8");
    Select(2, 2);
    // An empty text has no first key to open the editor. F2 opens it with the "8" inside, and
    // Ctrl+A with Backspace then empties it.
    if (typed.isEmpty()) {
        Press(Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_Backspace);
    } else {
        Type(typed);
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The editor shows the raw text, full-width digits, blanks and wrong characters included.
    // Conversion, such as "１０" to "10", happens at the commit.
    QCOMPARE(editor->text(), typed); // no key is swallowed
    Press(Qt::Key_Return);

    if (taken) {
        QVERIFY(!m_view->IsEditing());
        QCOMPARE(m_model->CellText(2, 2), stored);
        // Clearing the entry must leave a cell of type Empty, not a Number cell without text.
        QCOMPARE(m_model->GetCell(2, 2).type, stored.isEmpty() ? CellType::Empty : CellType::Number);
        QCOMPARE(m_cell->count(), 1);
        QCOMPARE(m_view->currentIndex(), At(3, 2));
        return;
    }
    QVERIFY(m_view->IsEditing());
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), typed);
    QCOMPARE(editor->toolTip(), tip);
    QCOMPARE(editor->statusTip(), tip);
    // Either spelling of the colour passes; the test needs the mark to be red, not one exact style
    // sheet.
    QVERIFY(editor->styleSheet().contains("red") || editor->styleSheet().contains("#d00000"));
    QCOMPARE(m_model->CellText(2, 2), QString("8"));
    QCOMPARE(m_cell->count(), 0);
    QCOMPARE(m_view->currentIndex(), At(2, 2));

    // Escape is the way out of a refused entry without correcting it: the editor closes, the cell
    // keeps its 8 and no change is reported.
    Press(Qt::Key_Escape);
    QVERIFY(!m_view->IsEditing());
    QCOMPARE(m_model->CellText(2, 2), QString("8"));
    QCOMPARE(m_cell->count(), 0);
}

// Neither Tab, nor a click on another cell, nor a commit by the program gets past a refused entry;
// correcting the text takes it and clears the mark.
void GridViewTest::refusedEntryKeepsItsCellUntilCorrected() {
    m_model->SetCell(2, 2, CellType::Number, "8");
    Select(2, 2);
    Type("1,5");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);

    Press(Qt::Key_Tab);
    QVERIFY(m_view->IsEditing());
    QCOMPARE(editor->text(), QString("1,5"));

    const QRect other = m_view->visualRect(At(5, 0));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, other.center());
    // A double click could open an editor on the other cell, so it is tried besides the single
    // click. The refused editor must keep both the current cell and the focus.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, other.center());
    QCoreApplication::processEvents();
    QVERIFY(m_view->IsEditing());
    QCOMPARE(m_view->currentIndex(), At(2, 2));
    QCOMPARE(QApplication::focusWidget(), editor);

    QString refused;
    // A caller that wants to store pending input learns of the refusal from the false result and
    // gets the refused text back through the pointer.
    QVERIFY(!m_view->CommitEdit(&refused));
    QCOMPARE(refused, QString("1,5"));
    QVERIFY(m_view->IsEditing());
    QCOMPARE(m_model->CellText(2, 2), QString("8"));
    QCOMPARE(m_cell->count(), 0);

    // End sets the cursor behind the text and drops any selection, wherever the refused attempts
    // left it. Two Backspaces cut "1,5" to "1", and ".5" then makes "1.5".
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    Type(".5");
    QVERIFY(editor->styleSheet().isEmpty());
    QVERIFY(editor->toolTip().isEmpty());
    Press(Qt::Key_Return);
    QVERIFY(!m_view->IsEditing());
    QCOMPARE(m_model->CellText(2, 2), QString("1.5"));
    QCOMPARE(m_cell->count(), 1);
}

// A Chinese input method hands over its text in one commit rather than as keys.
void GridViewTest::inputMethodTextOpensANumberCell() {
    m_model->SetCell(2, 2, CellType::Number, "8");
    Select(2, 2);
    // Composing text comes first, as preedit that is not yet final. It must not stay in the
    // result: the editor has to show "９．５" and not "９９．５".
    QInputMethodEvent composing(QStringLiteral("９"), {});
    QApplication::sendEvent(m_view, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("９．５"));
    QApplication::sendEvent(m_view, &commit);
    QVERIFY(m_view->IsEditing());
    // The editor is looked up by its cell and gets Return directly, so this test does not depend
    // on where the focus went after the input method events.
    auto* editor = qobject_cast<QLineEdit*>(m_view->indexWidget(At(2, 2)));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("９．５"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_model->CellText(2, 2), QString("9.5"));
}

void GridViewTest::dateColumnEditsADate() {
    Select(1, 1);
    Press(Qt::Key_F2);
    auto* editor = m_view->findChild<QDateEdit*>();
    QVERIFY(editor);
    // The date is set on the editor by program; only Return makes the view store it in the cell.
    editor->setDate(QDate(2023, 9, 4));
    Press(Qt::Key_Return);
    QCOMPARE(m_model->GetCell(1, 1).type, CellType::Date);
    QCOMPARE(m_model->CellDate(1, 1), QDate(2023, 9, 4));
    // The display text has no leading zeros: 4 September 2023 shows as 2023-9-4.
    QCOMPARE(m_model->data(At(1, 1), Qt::DisplayRole).toString(), QString("2023-9-4"));
    QCOMPARE(m_cell->count(), 1);
}

void GridViewTest::deleteClearsTheCurrentCell() {
    // A text value in the number column, so the result also shows that Delete sets the type to
    // Empty whatever the cell held.
    m_model->SetCell(4, 2, CellType::Text, "7");
    Select(4, 2);
    Press(Qt::Key_Delete);
    QCOMPARE(m_model->GetCell(4, 2).type, CellType::Empty);
    QCOMPARE(m_cell->count(), 1);
    QCOMPARE(m_content->count(), 1);
    QCOMPARE(m_keys->count(), 1);
    QCOMPARE(m_keys->at(0).at(0).toInt(), int(Qt::Key_Delete));

    // On an empty or a protected cell the key is still reported, but nothing changes.
    Press(Qt::Key_Delete);
    Select(4, 3);
    Press(Qt::Key_Delete);
    QCOMPARE(m_model->CellText(4, 3), QString("第4周"));
    QCOMPARE(m_cell->count(), 1);
    // Three presses of Delete so far: on a filled, an empty and a protected cell. Only the first
    // changed anything, so m_cell stays at 1 while m_keys reaches 3.
    QCOMPARE(m_keys->count(), 3);

    Press(Qt::Key_Down); // other keys keep their usual effect
    QCOMPARE(m_view->currentIndex(), At(5, 3));
    QCOMPARE(m_keys->count(), 4);
}

void GridViewTest::checkBoxTogglesWithSpaceAndClick() {
    QPoint seenCurrent;
    bool seenValue = false;
    connect(m_view, &GridView::CellChanged, this, [&] {
        // Here x is the row and y the column, the other way round from the arrow key table. Both
        // values are taken during the signal, which shows that the cell is already current and the
        // new value already stored.
        seenCurrent = {m_model->CurrentRow(), m_model->CurrentColumn()};
        seenValue = m_model->CellLogical(21, 4);
    });
    Select(21, 4);
    Press(Qt::Key_Space);
    QVERIFY(m_model->CellLogical(21, 4));
    QCOMPARE(m_cell->count(), 1);
    QCOMPARE(seenCurrent, QPoint(21, 4));
    QVERIFY(seenValue);

    // Moves the current cell away first, so that the click below has to change it.
    Select(1, 0);
    // The window is 400 pixels wide, so column 4 may lie partly outside it. The rectangle is read
    // after scrolling because its coordinates are those of the viewport.
    m_view->scrollTo(At(3, 4));
    const QRect cell = m_view->visualRect(At(3, 4));
    // Aims 10 pixels in from the left edge at mid height, where the click has to hit the box.
    const QPoint box(cell.left() + 10, cell.center().y());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(m_model->CellLogical(3, 4));
    QCOMPARE(m_cell->count(), 2);
    QCOMPARE(seenCurrent, QPoint(3, 4)); // the click makes the cell current before it toggles
}

void GridViewTest::protectedCellsStayAsTheyAre() {
    Select(2, 3);
    // Tries typing, F2 and a double click in turn; none of them may open an editor or change the
    // text from init.
    Type("z");
    Press(Qt::Key_F2);
    const QRect cell = m_view->visualRect(At(2, 3));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!m_view->IsEditing());
    QCOMPARE(m_model->CellText(2, 3), QString("第2周"));
    QCOMPARE(m_cell->count(), 0);
}

void GridViewTest::programWritesRaiseNoNotification() {
    Select(2, 0);
    m_model->SetCell(2, 0, CellType::Text, "一班");
    m_model->SetCell(3, 4, CellType::Logical, true);
    m_model->ClearCell(2, 0);
    m_model->InsertRow();
    // InsertRow has just appended row 22, so this removes that same row and brings the model back
    // to rows 0 to 21.
    m_model->DeleteRow(22);
    m_model->SetRowCount(30);
    m_model->SetColumnCount(6);
    QTemporaryDir dir;
    QVERIFY(m_model->SaveToFile(dir.filePath("data")));
    QVERIFY(m_model->LoadFromFile(dir.filePath("data")));
    QCOMPARE(m_content->count(), 0);
    QCOMPARE(m_cell->count(), 0);
    QCOMPARE(m_keys->count(), 0);
}

void GridViewTest::currentCellStaysInStep() {
    // Checks both directions: a cell set in the model moves the view, and a selection or arrow key
    // in the view updates the model.
    m_model->SetCurrentCell(3, 2);
    QCOMPARE(m_view->currentIndex(), At(3, 2));
    Select(5, 0);
    QCOMPARE(m_model->CurrentRow(), 5);
    QCOMPARE(m_model->CurrentColumn(), 0);
    Press(Qt::Key_Right);
    QCOMPARE(m_model->CurrentColumn(), 1);

    m_model->InsertRow();
    m_model->InsertRow();
    // Two inserted rows make 23 the last row. Deleting row 22 moves the current row up, so it is
    // followed to 22. The second delete removes the current row itself, and the current cell falls
    // back to 21, the new last row.
    m_model->SetCurrentCell(23, 0);
    m_model->DeleteRow(22);
    QCOMPARE(m_model->CurrentRow(), 22);
    QCOMPARE(m_view->currentIndex(), At(22, 0));
    m_model->DeleteRow(22);
    QCOMPARE(m_model->CurrentRow(), 21);
    QCOMPARE(m_view->currentIndex(), At(21, 0));
}

void GridViewTest::rangeSettingsReachTheScreen() {
    // Merges columns 0 to 4 of row 21, which the view must show as one cell, five columns wide and
    // one row high.
    m_model->Merge(21, 0, 21, 4);
    QCOMPARE(m_view->columnSpan(21, 0), 5);
    QCOMPARE(m_view->rowSpan(21, 0), 1);
    m_model->SetRangeStyle(21, 0, 21, 0, 3);
    const QFont font = m_model->data(At(21, 0), Qt::FontRole).value<QFont>();
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    // Leaves rows 0 to 20, so the merged row is gone. Its span must go with it and not pass to row
    // 20, the new last one.
    m_model->SetRowCount(21);
    QCOMPARE(m_view->columnSpan(20, 0), 1);
}

// QTEST_MAIN supplies main with a QApplication. The moc file is included below because the
// Q_OBJECT class is defined in a source file, and it has to come after the class definition.
QTEST_MAIN(GridViewTest)
#include "grid_view_guitest.moc"
