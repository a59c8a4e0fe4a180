#pragma once

#include "calendar/clock.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class SettingsWindow;

namespace store {
struct ReadFailure;
} // namespace store

// The main window: heading, clock, the twenty week buttons with their start dates, "学期总计"
// and "设置".
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The clock is where the window reads now and today; the system clock unless a test gives one.
    explicit MainWindow(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    ~MainWindow() override;

    // The set-up: skin, heading, DataDirectory, week dates and labels, week buttons.
    void OnCreated();
    void OnClockTick();
    // The end of the five-second pause that follows the "23:59:58" tick.
    void OnMidnightPauseElapsed();
    void OnWeekClicked(int weekNumber);
    void OnTermTotalClicked();
    void OnSettingsClicked();

    QPushButton* WeekButton(int weekNumber) const { return m_weekButtons.value(weekNumber - 1); }
    QLabel* WeekLabel(int weekNumber) const { return m_weekLabels.value(weekNumber - 1); }
    QTimer* MidnightPause() const { return m_midnightPause; }

private:
    void BuildUnits();
    // Loads the settings window hidden (or takes the loaded one) and listens for its "保存退出".
    SettingsWindow* LoadSettingsWindow();
    void ApplyWeekButtonRules();
    // Says what is wrong with sys.mdb, once for each cause while the program runs.
    void TellReadFailureOnce(const store::ReadFailure& failure);

    std::shared_ptr<Clock> m_clock;
    QLabel* m_heading;
    QLabel* m_clockLabel;
    QVector<QPushButton*> m_weekButtons;
    QVector<QLabel*> m_weekLabels;
    QTimer* m_tickTimer;
    QTimer* m_midnightPause;
    QSet<QString> m_toldReadCauses;
};
