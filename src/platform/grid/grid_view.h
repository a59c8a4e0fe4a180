#pragma once

#include "platform/grid/grid_model.h"

#include <QTableView>

namespace grid {

class GridItemDelegate;

// The grid on screen. Row 0 of the model is shown as the fixed header; Qt's own row and column
// headers are otherwise hidden. Number columns accept only numbers, logical columns show check
// boxes, date columns edit a date. Typing into a cell replaces it, Enter or Tab commits and moves on,
// Delete clears the current cell. The notifications report the user's edits only.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridModel* model, QWidget* parent = nullptr);
    GridModel* Model() const;
    // True while a cell editor is open.
    bool IsEditing() const { return state() == EditingState; }
    // Stores what is typed into an open cell editor, as leaving the cell would, and closes the editor.
    void CommitEdit();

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
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyLayout();
    void MoveCurrent(CursorAction action);
    void OnModelCurrentCellChanged(int row, int column);
    void OnEditorKeyPressed(int key, int modifiers);

    GridModel* m_model;
    GridItemDelegate* m_delegate;
    // Set while the view itself handles a key, which it may pass on to a new editor.
    bool m_handlingKey = false;
};

} // namespace grid
