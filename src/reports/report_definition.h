#pragma once

#include "platform/grid/grid_types.h"
#include "reports/report_sums.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

struct SelectionState;

namespace reports {

// Everything in which the week, term and monthly reports differ.
struct ReportDefinition {
    QString title;
    // The day whose records give the rows; invalid gives a report without class rows.
    QDate baseDate;
    SumSelection selection;
    QString footerText;
    grid::PrintHeading printHeading;
    // Numbered page settings (number, value), in the order they are set.
    QVector<std::pair<int, int>> pageSettings;
};

// The totals window reports the whole term when the selected date is exactly the term marker.
bool IsTermReport(const QString& selectedDateText);

// The week report of the week starting at the selected date, or the term report, whose base date
// and title year come from the first week start date.
ReportDefinition TotalsReportDefinition(const SelectionState& selection, const QStringList& weekStartDates,
                                        const QDateTime& now);

// The report of the month of the selected date, in every year; its rows are the records of that day.
ReportDefinition MonthlyReportDefinition(const SelectionState& selection, const QDateTime& now);

} // namespace reports
