/*
 * Fills the window on construction with the monthly report for the application's current selection
 * and the clock's time.
 */
#include "reports/monthly_report_window.h"

#include "app/app_state.h"
#include "reports/report_definition.h"

MonthlyReportWindow::MonthlyReportWindow(std::shared_ptr<Clock> clock) : ReportWindow(std::move(clock)) { OnCreated(); }

void MonthlyReportWindow::OnCreated() { ShowReport(reports::MonthlyReportDefinition(App().selection, Now())); }
