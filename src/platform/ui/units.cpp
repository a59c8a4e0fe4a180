/*
 * Creates buttons and labels with name, text and geometry set; the parent given owns them.
 */
#include "platform/ui/units.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Qt turns this on by default for buttons inside a QDialog.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Without this Qt guesses the format, and a text such as "<b>1</b>" would lose its tags and
    // show in bold.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* MakeTransparentLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& colour) {
    QLabel* label = MakeLabel(parent, name, QString(), geometry);
    // The colour goes into the style sheet unchecked, so it must be valid there.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

} // namespace ui
