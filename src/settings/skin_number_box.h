#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The skin number: a read-only edit box with an up/down adjuster bounded 1 to 33. The box shows
// whatever text it was given (sys.ini may hold anything); a step from a text that is no number in
// range starts at 1.
class SkinNumberBox : public QWidget {
    Q_OBJECT
public:
    explicit SkinNumberBox(QWidget* parent = nullptr);

    QString Text() const;
    // Program write: raises no ContentChanged.
    void SetText(const QString& text);
    // The adjuster: one step up (+1) or down (-1), kept within 1 to 33.
    void StepBy(int steps);
    QLineEdit* Edit() const { return m_edit; }

signals:
    // The user changed the number with the adjuster.
    void ContentChanged();

private:
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
};
