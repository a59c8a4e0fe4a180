#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QLineEdit;

namespace grid {

class GridModel;

// The editors of the grid's cells: a line edit in text and number columns, a date edit in date columns;
// logical cells are toggled without an editor. Enter commits and asks the view to move down.
//
// As in a spreadsheet, an editor opened by typing into its cell is an entry: an arrow key commits it and
// asks the view to move that way. An editor opened with F2 or a double click edits the text, and the
// arrow keys move inside it; F2 or a click into an entry turns it into such an edit.
//
// A number editor takes every key. What cannot be stored as a number is refused whole when the user
// commits it: the editor stays open with the text as typed, framed in red with the tip "请输入数字" (or
// why the number cannot be kept), until the text is corrected or Escape restores the cell.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridItemDelegate(GridModel* model, QObject* parent = nullptr);

    // While set, a new editor is opened by typing: it starts empty, so that the key that opened it replaces
    // the cell, and the arrow keys commit it.
    void SetOpenedByTyping(bool on) { m_openedByTyping = on; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // True when the editor holds a text that its cell does not take.
    bool RefusesEntry(const QWidget* editor) const;
    // Frames the editor in red and shows why its text is refused; the mark goes once the text is taken.
    void MarkRefused(QWidget* editor) const;
    // The cell an editor of this delegate edits.
    static QModelIndex EditedCell(const QWidget* editor);
    // The text in a line editor; empty for any other editor.
    static QString EditorText(const QWidget* editor);

signals:
    // Every key pressed in an open editor, before the editor handles it.
    void EditorKeyPressed(int key, int modifiers);
    // The editor has been committed and closed; the current cell moves the way of that arrow key
    // (Qt::Key_Down after Enter).
    void MoveRequested(int arrowKey);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Commits the editor and asks the view to move; a refused entry stays, marked, and nothing moves.
    bool CommitAndMove(QWidget* editor, int arrowKey);

    GridModel* m_model;
    bool m_openedByTyping = false;
};

} // namespace grid
