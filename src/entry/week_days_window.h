#pragma once

#include <QDialog>
#include <QVector>

class QLabel;

// The seven dates of one week above the buttons "星期一" to "星期日", plus the week's and the
// month's totals. Every handler reads its date back from a label.
class WeekDaysWindow : public QDialog {
    Q_OBJECT
public:
    WeekDaysWindow();

    void OnCreated();
    // Day k = 1 (Monday) to 7 (Sunday).
    void OnDayClicked(int day);
    void OnWeekStatsClicked();
    void OnMonthStatsClicked();

    QLabel* DateLabel(int day) const { return m_dateLabels.value(day - 1); }

private:
    QVector<QLabel*> m_dateLabels;
};
