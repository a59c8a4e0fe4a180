#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace grid {

class GridModel;

// The editors of the grid's cells: a line edit that takes only numbers in number columns, a date
// edit in date columns, a plain line edit elsewhere; logical cells are toggled without an editor.
// Enter commits and asks the view to move down; a number that is not complete keeps the editor open.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridItemDelegate(GridModel* model, QObject* parent = nullptr);

    // While set, a new editor starts empty, so that the key that opened it replaces the cell.
    void SetStartEmpty(bool on) { m_startEmpty = on; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // Every key pressed in an open editor, before the editor handles it.
    void EditorKeyPressed(int key, int modifiers);
    void MoveDownRequested();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The text an editor stores: in a number column a bare trailing point is dropped ("9." gives "9").
    QString EditorText(const QLineEdit* editor, const QModelIndex& index) const;

    GridModel* m_model;
    bool m_startEmpty = false;
};

} // namespace grid
