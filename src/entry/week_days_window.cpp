/*
 * Builds the dialog for one week and passes the chosen date on through the shared App().selection.
 * The constructor creates seven label and button pairs, then OnCreated fills the labels from the
 * first day stored in SelectedDateText. Each click handler copies a label's text back into that
 * field before it creates and runs the next window.
 */
#include "entry/week_days_window.h"

#include "app/app_state.h"
#include "entry/area_choice_window.h"
#include "platform/dates/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"

#include <QLabel>
#include <QPushButton>

namespace {

struct DayUnit {
    QPoint label;
    QPoint button;
    const char* caption;
};

const DayUnit kDays[] = {
    {{24, 24}, {24, 48}, "星期一"},   {{176, 25}, {176, 48}, "星期二"},   {{327, 26}, {328, 48}, "星期三"},
    {{22, 114}, {24, 136}, "星期四"}, {{174, 116}, {176, 136}, "星期五"}, {{328, 115}, {328, 136}, "星期六"},
    {{24, 202}, {24, 224}, "星期日"},
};

const QSize kButtonSize(88, 48);
// 12 pixels wider than the button under it, about the same centre, so that "2026年12月31日" fits in a Linux font.
const QSize kLabelSize(100, 24);
// Half of the 12 extra pixels: Monday's label starts at 24 - 6 = 18 and spans 18 to 118 over a
// button spanning 24 to 112, both centred on 68.
const QPoint kLabelWidening(6, 0);

} // namespace

WeekDaysWindow::WeekDaysWindow() {
    setWindowTitle(QString());
    ui::SetDesignedSize(this, QSize(446, 345));
    for (int k = 1; k <= 7; ++k) {
        const DayUnit& unit = kDays[k - 1];
        QLabel* label =
            ui::MakeTransparentLabel(this, QStringLiteral("透明标签%1").arg(k),
                                     QRect(unit.label - kLabelWidening, kLabelSize), QStringLiteral("rgb(255, 0, 0)"));
        label->setAlignment(Qt::AlignCenter);
        m_dateLabels << label;
        QPushButton* button = ui::MakeButton(this, QStringLiteral("按钮%1").arg(k), QString::fromUtf8(unit.caption),
                                             QRect(unit.button, kButtonSize));
        // k is captured by value because the loop variable is gone when a click arrives.
        connect(button, &QPushButton::clicked, this, [this, k] { OnDayClicked(k); });
    }
    QPushButton* week =
        ui::MakeButton(this, QStringLiteral("按钮8"), QStringLiteral("本周统计"), QRect(192, 256, 88, 48));
    QPushButton* month =
        ui::MakeButton(this, QStringLiteral("按钮9"), QStringLiteral("本月统计"), QRect(312, 256, 88, 48));
    connect(week, &QPushButton::clicked, this, &WeekDaysWindow::OnWeekStatsClicked);
    connect(month, &QPushButton::clicked, this, &WeekDaysWindow::OnMonthStatsClicked);
    // Must follow the loop, since it indexes all seven labels.
    OnCreated();
}

void WeekDaysWindow::OnCreated() {
    const QString first = App().selection.SelectedDateText;
    m_dateLabels[0]->setText(first);
    // Calendar arithmetic carries over month and year ends: from 2026年12月28日, i = 4 gives
    // 2027年1月1日. If the first text does not parse, these six labels become empty.
    for (int i = 1; i <= 6; ++i)
        m_dateLabels[i]->setText(dates::DateText(dates::ParseDateText(first).addDays(i)));
}

void WeekDaysWindow::OnDayClicked(int day) {
    App().selection.SelectedDateText = m_dateLabels[day - 1]->text();
    AreaChoiceWindow areas;
    ui::ExecModal(&areas);
}

// Goes back to the first day, because an earlier day click may have left another date in the
// selection.
void WeekDaysWindow::OnWeekStatsClicked() {
    App().selection.SelectedDateText = m_dateLabels[0]->text();
    TotalsReportWindow report;
    ui::ExecModal(&report);
}

void WeekDaysWindow::OnMonthStatsClicked() {
    App().selection.SelectedDateText = m_dateLabels[0]->text();
    MonthlyReportWindow report;
    ui::ExecModal(&report);
}
