#pragma once

#include "reports/report_window.h"

// The totals of one week (SelectedDateText holds its Monday) or of the whole term (it holds
// TermMarker), per class, with "复制" and "打印".
class TotalsReportWindow : public ReportWindow {
    Q_OBJECT
public:
    // The clock gives the footer's date in a term report; the system clock unless a test gives one.
    explicit TotalsReportWindow(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());

    void OnCreated();
};
