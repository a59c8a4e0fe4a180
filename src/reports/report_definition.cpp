/*
 * Works out what distinguishes one report from another, as plain values that the grid code later
 * applies. Both builders parse a base date, then derive from it the title, the span of the sums,
 * the footer and the print heading. They read no database and change nothing they are given, so
 * the same arguments give the same definition.
 */
#include "reports/report_definition.h"

#include "app/app_state.h"
#include "platform/dates/dates.h"

namespace reports {

namespace {

const QString kHeadingFont = QStringLiteral("黑体");
constexpr int kHeadingFontSize = 15;

grid::PrintHeading MakePrintHeading(const QString& text, int position) {
    return grid::PrintHeading{text, kHeadingFont, kHeadingFontSize, true, position};
}

QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }

} // namespace

// The comparison is exact: the marker with a blank added would be taken for a date.
bool IsTermReport(const QString& selectedDateText) { return selectedDateText == TermMarker; }

ReportDefinition TotalsReportDefinition(const SelectionState& selection, const QStringList& weekStartDates,
                                        const QDateTime& now) {
    ReportDefinition report;
    if (IsTermReport(selection.SelectedDateText)) {
        // value(0) gives an empty text for an empty list, where an index would be out of range.
        report.baseDate = dates::ParseDateText(weekStartDates.value(0));
        // Without a first week there is no year to name.
        const QString year = report.baseDate.isValid() ? QString::number(report.baseDate.year()) : QString();
        report.title = year + QStringLiteral("年卫生总计表");
        report.selection = SumSelection::Term();
        report.footerText = dates::DateText(now.date());
        report.printHeading = MakePrintHeading(report.title + Blanks(15), 2);
    } else {
        report.baseDate = dates::ParseDateText(selection.SelectedDateText);
        report.title = selection.SelectedWeekCaption + QStringLiteral("卫生统计");
        // The week runs over seven days, the first included: from 1 March it ends on 7 March, and
        // that last day is the footer's date below.
        report.selection = SumSelection::Week(report.baseDate);
        report.footerText = dates::DashedDate(report.selection.lastDay);
        report.printHeading =
            MakePrintHeading(selection.SelectedWeekCaption + QStringLiteral("各班卫生评分总计") + Blanks(15), 2);
    }
    report.pageSettings = {{5, 180}, {1, 120}};
    return report;
}

ReportDefinition MonthlyReportDefinition(const SelectionState& selection, const QDateTime& now) {
    ReportDefinition report;
    report.baseDate = dates::ParseDateText(selection.SelectedDateText);
    // 0 stands for a missing month. It stays a valid selection but matches no record, since the
    // months of dates run from 1 to 12, and the title then has no numeral.
    const int month = report.baseDate.isValid() ? report.baseDate.month() : 0;
    const QString numerals = month > 0 ? dates::ChineseNumerals(month) : QString();
    report.title = numerals + QStringLiteral("月卫生统计");
    report.selection = SumSelection::Month(month);
    report.footerText = dates::CalendarDateText(now, QStringLiteral("%y-%m-%d"));
    report.printHeading = MakePrintHeading(Blanks(17) + numerals + QStringLiteral("月卫生统计"), 1);
    report.pageSettings = {{3, 180}, {1, 100}};
    return report;
}

} // namespace reports
