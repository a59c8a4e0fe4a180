/*
 * Shows a number in a read-only field and lets two stacked arrow buttons change it by one. The
 * field's text is the only copy of the value: each click goes through StepBy, which parses that
 * text, works out the next number and writes it back.
 */
#include "settings/skin_number_box.h"

#include "platform/skin/skin.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

SkinNumberBox::SkinNumberBox(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_edit->setObjectName(QStringLiteral("编辑框1"));
    m_edit->setReadOnly(true);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setFixedSize(14, 11);
        // Holding an arrow repeats its clicked signal, so StepBy runs once per repeat.
        button->setAutoRepeat(true);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit);
    layout->addLayout(arrows);
    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

QString SkinNumberBox::Text() const { return m_edit->text(); }

void SkinNumberBox::SetText(const QString& text) { m_edit->setText(text); }

void SkinNumberBox::StepBy(int steps) {
    const int current = skin::SkinNumberFromText(m_edit->text());
    // With 33 skins, 33 + 1 clamps to 33, while a current value of 0 gives 1 for either arrow.
    const int next = (current >= 1 && current <= skin::SkinCount) ? std::clamp(current + steps, 1, skin::SkinCount) : 1;
    const QString text = QString::number(next);
    // At either end the text stays the same, so listeners hear nothing.
    if (text == m_edit->text())
        return;
    m_edit->setText(text);
    emit ContentChanged();
}
