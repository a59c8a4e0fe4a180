#pragma once

#include "platform/grid/grid_model.h"

#include <QPointer>
#include <QTableView>

namespace grid {

class GridItemDelegate;

// The grid on screen. Row 0 of the model is shown as the fixed header; Qt's own row and column
// headers are otherwise hidden. Number columns store only numbers: an entry that is none is refused
// whole and stays, marked, in its editor until corrected or undone with Escape. Logical columns show
// check boxes, date columns edit a date. Typing into a cell replaces it, Enter or Tab commits and moves
// on, and so do the arrow keys after typing, as in a spreadsheet (after F2 or a double click they move
// inside the text); Delete clears the current cell. The notifications report the user's edits only.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridModel* model, QWidget* parent = nullptr);
    GridModel* Model() const;
    // True while a cell editor is open.
    bool IsEditing() const { return state() == EditingState; }
    // Stores what is typed into an open cell editor, as leaving the cell would, and closes the editor.
    // False, with the text, when the cell refuses it: the editor then stays open and marked.
    bool CommitEdit(QString* refusedText = nullptr);
    // Closes an open cell editor without storing it; the cell shows what it held before.
    void CancelEdit();

signals:
    // Both follow every user edit that changed a cell, once the change is in the model.
    void ContentChanged(int row, int column);
    void CellChanged(int row, int column);
    // Qt key code and keyboard modifiers of a key pressed in the grid, an open editor included. Raised
    // before the grid handles the key, which it then does as usual.
    void KeyDown(int key, int modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyLayout();
    void MoveCurrent(CursorAction action);
    void OnModelCurrentCellChanged(int row, int column);
    void OnEditorKeyPressed(int key, int modifiers);
    // Leaves an editor with a refused entry open on its cell, marked, with the keyboard.
    void KeepRefusedEditor(QWidget* editor);
    QWidget* OpenEditor() const;

    GridModel* m_model;
    GridItemDelegate* m_delegate;
    // Set while the view itself handles a key, which it may pass on to a new editor.
    bool m_handlingKey = false;
    // The last editor whose entry was refused, while it is open.
    QPointer<QWidget> m_refusedEditor;
};

} // namespace grid
