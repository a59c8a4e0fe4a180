/*
 * Shows the report for the application's current selection, week dates and clock time as soon as
 * the window is constructed.
 */
#include "reports/totals_report_window.h"

#include "app/app_state.h"
#include "reports/report_definition.h"

TotalsReportWindow::TotalsReportWindow(std::shared_ptr<Clock> clock) : ReportWindow(std::move(clock)) { OnCreated(); }

void TotalsReportWindow::OnCreated() {
    ShowReport(reports::TotalsReportDefinition(App().selection, App().WeekStartDates, Now()));
}
