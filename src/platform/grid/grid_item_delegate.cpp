#include "platform/grid/grid_item_delegate.h"

#include "platform/grid/grid_model.h"
#include "platform/grid/number_text.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace grid {

GridItemDelegate::GridItemDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    switch (m_model->ColumnType(index.column())) {
    case CellType::Logical:
        return nullptr;
    case CellType::Date: {
        auto* edit = new QDateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        edit->setCalendarPopup(true);
        edit->setFrame(false);
        return edit;
    }
    case CellType::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        const QRegularExpression pattern(QStringLiteral("(?:%1)?").arg(NumberTextPattern()));
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
        return edit;
    }
    case CellType::Empty:
    case CellType::Text:
        break;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        const QDate date = m_model->CellDate(index.row(), index.column());
        dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        lineEdit->setText(m_startEmpty ? QString() : m_model->CellText(index.row(), index.column()));
    }
}

void GridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor))
        model->setData(index, dateEdit->date(), Qt::EditRole);
    else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, EditorText(lineEdit, index), Qt::EditRole);
}

QString GridItemDelegate::EditorText(const QLineEdit* editor, const QModelIndex& index) const {
    if (m_model->ColumnType(index.column()) == CellType::Number)
        return CompletedNumberText(editor->text());
    return editor->text();
}

bool GridItemDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        emit EditorKeyPressed(key->key(), int(key->modifiers()));
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* lineEdit = qobject_cast<QLineEdit*>(editor);
            if (lineEdit && !lineEdit->hasAcceptableInput() && !IsNumberText(CompletedNumberText(lineEdit->text())))
                return true;
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            emit MoveDownRequested();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace grid
