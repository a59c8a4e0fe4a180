#pragma once

#include "reports/report_window.h"

// The totals of the month of SelectedDateText, in every year, per class, with "复制" and "打印".
class MonthlyReportWindow : public ReportWindow {
    Q_OBJECT
public:
    // The clock gives the footer's date; the system clock unless a test gives one.
    explicit MonthlyReportWindow(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());

    void OnCreated();
};
