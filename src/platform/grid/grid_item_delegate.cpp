/*
 * Supplies the cell editors of a grid and decides what the keys do while one is open. createEditor
 * picks the editor by column type and stores its state on the widget as dynamic properties, which
 * the event filter and the static helpers read back. A key that would leave the cell first passes
 * RefusesEntry: a text that is no acceptable number keeps the editor open and marked, otherwise
 * the value is committed before the move is requested.
 */
#include "platform/grid/grid_item_delegate.h"

#include "platform/grid/grid_model.h"
#include "platform/grid/number_text.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QToolTip>

namespace grid {

namespace {

// Kept on the editor, not in the delegate, so the state belongs to one editor and disappears with
// it.
const char* const kEditedCellProperty = "gridEditedCell";
const char* const kNumberEditorProperty = "gridNumberEditor";
// Set on an editor opened by typing, while the arrow keys commit it.
const char* const kEntryProperty = "gridEntry";
const char* const kRefusedStyle = "QLineEdit { border: 2px solid #d00000; }";

// An empty number cell is a cell without a score, which the user may leave.
bool TakesNumberText(const QString& text) { return text.isEmpty() || ReadNumberEntry(text).Accepted(); }

// Reads the text again to learn the reason; meant for a text that TakesNumberText has refused.
QString RefusalTip(const QString& text) {
    if (ReadNumberEntry(text).refusal == NumberRefusal::NotHeld)
        return QStringLiteral("数字太大、太小或位数太多，请重新输入");
    return QStringLiteral("请输入数字");
}

// Undoes all that MarkRefused set. The empty style sheet also serves as the sign that the editor
// is no longer marked, and the empty status tip event clears a message already shown.
void ClearRefusedMark(QLineEdit* edit) {
    edit->setStyleSheet(QString());
    edit->setToolTip(QString());
    edit->setStatusTip(QString());
    QToolTip::hideText();
    QStatusTipEvent tipEvent{QString()};
    QCoreApplication::sendEvent(edit, &tipEvent);
}

} // namespace

GridItemDelegate::GridItemDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (m_model->ColumnType(index.column())) {
    case CellType::Logical:
        // No editor opens for a logical cell.
        return nullptr;
    case CellType::Date: {
        auto* edit = new QDateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        edit->setCalendarPopup(true);
        edit->setFrame(false);
        editor = edit;
        break;
    }
    case CellType::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setProperty(kNumberEditorProperty, true);
        // Typing can clear the mark but never sets it, so a half-typed number is not complained
        // about. With edit as context object, the connection ends with the editor.
        connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
            if (!edit->styleSheet().isEmpty() && TakesNumberText(text))
                ClearRefusedMark(edit);
        });
        editor = edit;
        break;
    }
    case CellType::Empty:
    case CellType::Text: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        editor = edit;
        break;
    }
    }
    // A persistent index follows its cell when rows or columns are inserted or removed around it,
    // while a plain one would go stale.
    editor->setProperty(kEditedCellProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    // Copied for each editor, so that a click, F2 or a refusal can switch it off without changing
    // m_openedByTyping.
    editor->setProperty(kEntryProperty, m_openedByTyping);
    return editor;
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        const QDate date = m_model->CellDate(index.row(), index.column());
        // QDateEdit cannot show an empty date, so a cell without a valid one opens on today.
        dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        // An editor opened by typing starts blank, so the new entry replaces the old text instead
        // of extending it.
        lineEdit->setText(m_openedByTyping ? QString() : m_model->CellText(index.row(), index.column()));
    }
}

void GridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor))
        model->setData(index, dateEdit->date(), Qt::EditRole);
    else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, lineEdit->text(), Qt::EditRole);
}

// False for a null editor and for one without the number property, so text and date editors are
// never refused.
bool GridItemDelegate::RefusesEntry(const QWidget* editor) const {
    return editor && editor->property(kNumberEditorProperty).toBool() && !TakesNumberText(EditorText(editor));
}

void GridItemDelegate::MarkRefused(QWidget* editor) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    const QString tip = RefusalTip(edit->text());
    // The non-empty style sheet is what the textChanged handler in createEditor tests to see that
    // the editor is marked.
    edit->setStyleSheet(QString::fromLatin1(kRefusedStyle));
    edit->setToolTip(tip);
    edit->setStatusTip(tip);
    QStatusTipEvent tipEvent(tip);
    QCoreApplication::sendEvent(edit, &tipEvent);
    if (edit->isVisible())
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), tip, edit);
}

// Gives an invalid index for a null editor and for a widget that createEditor did not set up.
QModelIndex GridItemDelegate::EditedCell(const QWidget* editor) {
    return editor ? QModelIndex(editor->property(kEditedCellProperty).value<QPersistentModelIndex>()) : QModelIndex();
}

QString GridItemDelegate::EditorText(const QWidget* editor) {
    const auto* edit = qobject_cast<const QLineEdit*>(editor);
    return edit ? edit->text() : QString();
}

// Returns true in both cases, so the event filter swallows the key whether the entry was taken or
// refused.
bool GridItemDelegate::CommitAndMove(QWidget* editor, int arrowKey) {
    if (RefusesEntry(editor)) {
        MarkRefused(editor);
        return true;
    }
    // The order matters: the value is read from the editor before it closes, and the move comes
    // last, from a cell already written. NoHint keeps the view from choosing a next cell itself.
    emit commitData(editor);
    emit closeEditor(editor, NoHint);
    emit MoveRequested(arrowKey);
    return true;
}

bool GridItemDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    // A click into an entry places the text cursor there, so the arrow keys now edit the text.
    if (editor && event->type() == QEvent::MouseButtonPress)
        editor->setProperty(kEntryProperty, false);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Sent before the key is handled, so listeners also hear of keys that are swallowed below.
        emit EditorKeyPressed(key->key(), int(key->modifiers()));
        const bool entry = editor->property(kEntryProperty).toBool();
        // Keypad keys carry KeypadModifier even when nothing else is held, so it is ignored here.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter commits and moves down whether or not the editor was opened by typing.
            return CommitAndMove(editor, Qt::Key_Down);
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (entry && plain) {
                // A refused entry stays where it is; from then on the arrows move inside its text, so that it
                // can be corrected.
                if (RefusesEntry(editor))
                    editor->setProperty(kEntryProperty, false);
                return CommitAndMove(editor, key->key());
            }
            // A one-line text has no line above or below: Up and Down stay in the editor.
            if (qobject_cast<QLineEdit*>(editor) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
                return true;
            // Left and Right then move the text cursor, and in a date editor the arrows keep their
            // usual meaning.
            break;
        case Qt::Key_F2:
            // Turns an entry into ordinary text editing, after which the arrows no longer commit.
            editor->setProperty(kEntryProperty, false);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The base class would commit and go to the next cell, so a refused number must be
            // stopped first; an accepted one is left to it.
            if (RefusesEntry(editor)) {
                MarkRefused(editor);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace grid
