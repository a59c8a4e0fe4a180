/*
 * Shows a GridModel as a table and keeps the two in step while the user moves, types and edits.
 * The current cell travels both ways: currentChanged writes it to the model, and the model's own
 * changes come back through OnModelCurrentCellChanged, which stops once both agree. Changes of
 * structure or settings rebuild all sizes and spans in ApplyLayout. An entry the delegate refuses
 * stays open in its editor: commits, closes and clicks check for it and end in KeepRefusedEditor,
 * which remembers the editor in m_refusedEditor until closeEditor lets it go.
 */
#include "platform/grid/grid_view.h"

#include "platform/grid/grid_item_delegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace grid {

namespace {

const char* const kHeaderStyle = "QHeaderView::section {"
                                 " background-color: #e4e7ec; color: #202020; font-weight: bold;"
                                 " border: none; border-right: 1px solid #a9b0ba; border-bottom: 1px solid #a9b0ba;"
                                 " padding: 0px 2px; }";

} // namespace

GridView::GridView(GridModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_delegate(new GridItemDelegate(model, this)) {
    setModel(model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Without this the style's minimum section size would override smaller heights and widths from
    // the model.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStyleSheet(QString::fromLatin1(kHeaderStyle));

    // One user edit gives two signals for the same cell, ContentChanged before CellChanged.
    connect(model, &GridModel::UserEdited, this, [this](int row, int column) {
        emit ContentChanged(row, column);
        emit CellChanged(row, column);
    });
    connect(model, &GridModel::CurrentCellChanged, this, &GridView::OnModelCurrentCellChanged);
    connect(model, &GridModel::ViewSettingsChanged, this, &GridView::ApplyLayout);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::ApplyLayout);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridView::ApplyLayout);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridView::ApplyLayout);
    connect(model, &QAbstractItemModel::columnsInserted, this, &GridView::ApplyLayout);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &GridView::ApplyLayout);
    connect(m_delegate, &GridItemDelegate::EditorKeyPressed, this, &GridView::OnEditorKeyPressed);
    connect(m_delegate, &GridItemDelegate::MoveRequested, this, [this](int arrowKey) {
        switch (arrowKey) {
        case Qt::Key_Left:
            MoveCurrent(MoveLeft);
            break;
        case Qt::Key_Right:
            MoveCurrent(MoveRight);
            break;
        case Qt::Key_Up:
            MoveCurrent(MoveUp);
            break;
        default:
            MoveCurrent(MoveDown);
            break;
        }
    });
    // The connections above report only later changes, so the layout and current cell the model
    // already has are taken over here.
    ApplyLayout();
    OnModelCurrentCellChanged(model->CurrentRow(), model->CurrentColumn());
}

GridModel* GridView::Model() const { return m_model; }

void GridView::ApplyLayout() {
    QHeaderView* columns = horizontalHeader();
    // The default goes first: setting it also resizes existing sections, which would undo the
    // widths set one by one below.
    columns->setDefaultSectionSize(m_model->DefaultColumnWidth());
    for (int column = 0; column < m_model->ColumnCount(); ++column)
        columns->resizeSection(column, m_model->ColumnWidth(column));
    columns->setMinimumHeight(m_model->RowHeight());

    QHeaderView* rows = verticalHeader();
    rows->setDefaultSectionSize(m_model->RowHeight());
    for (int row = 0; row < m_model->RowCount(); ++row)
        rows->resizeSection(row, m_model->RowHeight());
    // Row 0 is the column heading row, so it is not shown among the data rows; an empty model has
    // no row to hide.
    if (m_model->RowCount() > 0)
        setRowHidden(0, true);

    // Old spans go first, or a range that is no longer merged would stay joined on screen.
    clearSpans();
    for (const CellRange& range : m_model->MergedRanges()) {
        const int rowSpan = range.lastRow - range.firstRow + 1;
        const int columnSpan = range.lastColumn - range.firstColumn + 1;
        // The last row and column are inclusive: rows 2 to 3 of one column give 2 * 1 = 2 and are
        // joined, while a range of a single cell gives 1 and needs no span.
        if (rowSpan * columnSpan > 1)
            setSpan(range.firstRow, range.firstColumn, rowSpan, columnSpan);
    }
}

// Takes the target from the table view's own cursor logic, so Return, Tab and the delegate's arrow
// keys all step over hidden rows and merged cells alike. The model hears of the move through
// currentChanged.
void GridView::MoveCurrent(CursorAction action) {
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

// KeyDown goes out before the key has any effect here, so a handler still finds the old current
// cell and value. Delete and Return are handled here only while no editor is open.
void GridView::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key(), int(event->modifiers()));
    if (state() != EditingState) {
        switch (event->key()) {
        case Qt::Key_Delete:
            if (currentIndex().isValid())
                m_model->setData(currentIndex(), QVariant(), Qt::EditRole);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            MoveCurrent(MoveDown);
            event->accept();
            return;
        default:
            break;
        }
    }
    // The base class may open an editor and pass this same key on to it within the call; the flag
    // keeps OnEditorKeyPressed from reporting it a second time.
    m_handlingKey = true;
    QTableView::keyPressEvent(event);
    m_handlingKey = false;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // A refused entry keeps its cell: a click elsewhere in the grid only shows why.
    if (m_refusedEditor && m_delegate->RefusesEntry(m_refusedEditor)) {
        KeepRefusedEditor(m_refusedEditor);
        event->accept();
        return;
    }
    // A click on a check box toggles it without the view making its cell current; a handler of the
    // change reads the current cell, so it is set first.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    QTableView::mousePressEvent(event);
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so the refused
// entry is checked here too.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_refusedEditor && m_delegate->RefusesEntry(m_refusedEditor)) {
        KeepRefusedEditor(m_refusedEditor);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger != AnyKeyPressed || !event || event->type() != QEvent::KeyPress)
        return QTableView::edit(index, trigger, event);
    // The flag is set only around the base call, in which the editor is created, so that a later
    // double click or edit key does not count as typing.
    m_delegate->SetOpenedByTyping(true);
    const bool editing = QTableView::edit(index, trigger, event);
    m_delegate->SetOpenedByTyping(false);
    return editing;
}

void GridView::commitData(QWidget* editor) {
    if (m_delegate->RefusesEntry(editor)) {
        KeepRefusedEditor(editor);
        return;
    }
    QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Escape reverts; every other way out of a refused entry leaves the editor open.
    if (hint != QAbstractItemDelegate::RevertModelCache && m_delegate->RefusesEntry(editor)) {
        KeepRefusedEditor(editor);
        return;
    }
    // The entry is now either acceptable or reverted, so clicks and OpenEditor must no longer be
    // held to this editor.
    if (editor == m_refusedEditor)
        m_refusedEditor = nullptr;
    // Tab and Backtab move on without opening the next cell for editing, as a spreadsheet does.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        MoveCurrent(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// The base class runs first because it commits and closes an editor left open in the previous
// cell; the model thus has that value before it learns the new position. With no current cell, row
// and column are both -1.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    m_model->SetCurrentCell(current.row(), current.column());
}

void GridView::OnModelCurrentCellChanged(int row, int column) {
    const QModelIndex index = m_model->index(row, column);
    // Ends the round trip when the model's change came from currentChanged; two invalid indexes
    // also count as equal.
    if (index == currentIndex())
        return;
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearCurrentIndex();
}

void GridView::OnEditorKeyPressed(int key, int modifiers) {
    // The key that opened the editor has already been reported by keyPressEvent.
    if (!m_handlingKey)
        emit KeyDown(key, modifiers);
}

// One refusal can arrive here twice, from commitData and then closeEditor; the repeat does no
// harm, as it only restores the same cell and focus. The editor is the timer's context object, so
// the delayed call is dropped if the editor is destroyed first.
void GridView::KeepRefusedEditor(QWidget* editor) {
    m_refusedEditor = editor;
    m_delegate->MarkRefused(editor);
    // The editor's cell becomes current again and the editor gets the keyboard back, once whatever
    // tried to move away has finished.
    QTimer::singleShot(0, editor, [this, editor] {
        const QModelIndex cell = GridItemDelegate::EditedCell(editor);
        if (cell.isValid() && cell != currentIndex())
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        editor->setFocus();
    });
}

QWidget* GridView::OpenEditor() const {
    // The open editor, if any, is the current cell's index widget, unless a refused one was left.
    if (m_refusedEditor)
        return m_refusedEditor;
    return indexWidget(currentIndex());
}

// True means no entry is left pending, also when no editor was open. False leaves the editor open,
// and only then is refusedText filled, if given.
bool GridView::CommitEdit(QString* refusedText) {
    QWidget* editor = OpenEditor();
    if (!editor)
        return true;
    if (m_delegate->RefusesEntry(editor)) {
        if (refusedText)
            *refusedText = GridItemDelegate::EditorText(editor);
        KeepRefusedEditor(editor);
        return false;
    }
    // The delegate's signals lead to commitData and closeEditor above, the same way a key press
    // takes. The commit must come first, since closing discards the editor's text.
    emit itemDelegate()->commitData(editor);
    emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// RevertModelCache is the one hint with which closeEditor lets a refused entry go; the model keeps
// its old value.
void GridView::CancelEdit() {
    if (QWidget* editor = OpenEditor())
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

} // namespace grid
