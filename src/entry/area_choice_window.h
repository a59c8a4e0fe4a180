#pragma once

#include <QDialog>

class QLabel;

// The chosen day with its weekday name and the three inspection areas.
class AreaChoiceWindow : public QDialog {
    Q_OBJECT
public:
    AreaChoiceWindow();

    void OnCreated();
    void OnBoysDormClicked();
    void OnGirlsDormClicked();
    void OnClassroomClicked();

private:
    void OpenSheet(const QString& area);

    QLabel* m_dateLabel;
    QLabel* m_weekdayLabel;
};
