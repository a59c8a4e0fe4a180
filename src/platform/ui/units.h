#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The small units every window builds in code, each under its form name (the Qt object name).
namespace ui {

// Never a dialog's default button, so Enter stays with the control that has the focus.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// Plain text in one colour (a style sheet colour such as "rgb(255, 0, 0)") on a transparent ground.
QLabel* MakeTransparentLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& colour);

} // namespace ui
