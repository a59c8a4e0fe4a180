/*
 * Checks how a selection becomes a report definition: title, base date, the records to sum,
 * footer, print heading and page settings. The date text of the selection decides the kind of
 * totals report: the term marker asks for the whole term, a real date for the week that starts on
 * it. Monthly definitions come from a function of their own. The current time is passed in as a
 * fixed value, which keeps the footers that show today's date predictable.
 */
#include "app/app_state.h"
#include "platform/dates/dates.h"
#include "reports/report_definition.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using reports::ReportDefinition;
using reports::SumSelection;
using PageSettings = QVector<std::pair<int, int>>;

const QDateTime kNow(QDate(2018, 1, 20), QTime(9, 30, 5));

// Builds a list of twenty week starts in which only the first is filled; the term report takes its
// base date from that entry.
QStringList WeekStarts(const QString& first) {
    QStringList dates(20);
    dates[0] = first;
    return dates;
}

// Both totals reports and the monthly report share font, size and weight, so only the text and the
// position vary. The padding spaces in the text are part of what is compared.
void ExpectHeading(const ReportDefinition& report, const QString& text, int position) {
    EXPECT_EQ(report.printHeading.text, text);
    EXPECT_EQ(report.printHeading.fontName, QStringLiteral("黑体"));
    EXPECT_EQ(report.printHeading.fontSize, 15);
    EXPECT_TRUE(report.printHeading.bold);
    EXPECT_EQ(report.printHeading.position, position);
}

TEST(TotalsReportDefinition, WeekReportUsesTheCaptionAndTheSevenDays) {
    const SelectionState selection{QStringLiteral("第三周"), QStringLiteral("2017年9月18日"), QString()};
    const ReportDefinition report =
        reports::TotalsReportDefinition(selection, WeekStarts(QStringLiteral("2017年9月4日")), kNow);
    // The week comes from the selection's own date, 18 September, and not from the first week
    // start, 4 September. Six days later is the 24th, which the footer shows without zero padding.
    EXPECT_EQ(report.title, QStringLiteral("第三周卫生统计"));
    EXPECT_EQ(report.baseDate, QDate(2017, 9, 18));
    EXPECT_EQ(report.selection.kind, SumSelection::Kind::Week);
    EXPECT_EQ(report.selection.firstDay, QDate(2017, 9, 18));
    EXPECT_EQ(report.selection.lastDay, QDate(2017, 9, 24));
    EXPECT_EQ(report.footerText, QStringLiteral("2017-9-24"));
    ExpectHeading(report, QStringLiteral("第三周各班卫生评分总计               "), 2);
    EXPECT_EQ(report.pageSettings, (PageSettings{{5, 180}, {1, 120}}));
}

TEST(TotalsReportDefinition, WeekEndingInJanuaryShowsTheNewYear) {
    const SelectionState selection{QStringLiteral("第十七周"), QStringLiteral("2018年12月31日"), QString()};
    // A week report needs no week starts, so an empty list will do.
    const ReportDefinition report = reports::TotalsReportDefinition(selection, {}, kNow);
    EXPECT_EQ(report.footerText, QStringLiteral("2019-1-6"));
    EXPECT_EQ(report.selection.lastDay, QDate(2019, 1, 6));
}

TEST(TotalsReportDefinition, TermReportTakesTheFirstWeekAndIgnoresTheCaption) {
    // The term runs into the next calendar year: the title keeps the first Monday's year.
    const SelectionState selection{QStringLiteral("第三周"), TermMarker, QString()};
    const ReportDefinition report =
        reports::TotalsReportDefinition(selection, WeekStarts(QStringLiteral("2017年9月4日")), kNow);
    EXPECT_EQ(report.title, QStringLiteral("2017年卫生总计表"));
    EXPECT_EQ(report.baseDate, QDate(2017, 9, 4));
    EXPECT_EQ(report.selection.kind, SumSelection::Kind::Term);
    // The footer shows the day of kNow and not the end of the term, because a term selection has
    // no last day to show.
    EXPECT_EQ(report.footerText, QStringLiteral("2018年1月20日"));
    ExpectHeading(report, QStringLiteral("2017年卫生总计表               "), 2);
    EXPECT_EQ(report.pageSettings, (PageSettings{{5, 180}, {1, 120}}));
}

TEST(TotalsReportDefinition, TermReportWithoutFirstMondayHasNoYearAndNoBaseDate) {
    const SelectionState selection{QString(), TermMarker, QString()};
    // A list without entries and a list whose first entry is empty must give the same result, so
    // the first entry may not be read before the size is known.
    for (const QStringList& weekStarts : {QStringList(), WeekStarts(QString())}) {
        const ReportDefinition report = reports::TotalsReportDefinition(selection, weekStarts, kNow);
        EXPECT_EQ(report.title, QStringLiteral("年卫生总计表"));
        EXPECT_FALSE(report.baseDate.isValid());
        EXPECT_EQ(report.footerText, QStringLiteral("2018年1月20日"));
    }
}

TEST(TotalsReportDefinition, OnlyTheExactMarkerAsksForTheTerm) {
    // The comparison is on the whole text: a leading space or a second zero in the month already
    // makes it an ordinary date text.
    EXPECT_TRUE(reports::IsTermReport(QStringLiteral("0000年0月0日")));
    EXPECT_FALSE(reports::IsTermReport(QStringLiteral(" 0000年0月0日")));
    EXPECT_FALSE(reports::IsTermReport(QStringLiteral("0000年00月0日")));
    EXPECT_FALSE(reports::IsTermReport(QString()));
}

TEST(MonthlyReportDefinition, NamesTheMonthOnly) {
    struct Case {
        QString date;
        QString numerals;
        int month;
    };
    // The cases cover one-digit and two-digit months and a numeral of two characters. The week of
    // 29 September 2025 runs into October, yet the month is that of the Monday.
    const std::vector<Case> cases = {
        {QStringLiteral("2025年9月29日"), QStringLiteral("九"), 9},
        {QStringLiteral("2017年10月2日"), QStringLiteral("十"), 10},
        {QStringLiteral("2017年12月25日"), QStringLiteral("十二"), 12},
        {QStringLiteral("2018年1月1日"), QStringLiteral("一"), 1},
    };
    for (const Case& c : cases) {
        const SelectionState selection{QStringLiteral("第五周"), c.date, QString()};
        const ReportDefinition report = reports::MonthlyReportDefinition(selection, kNow);
        EXPECT_EQ(report.title, c.numerals + QStringLiteral("月卫生统计"));
        EXPECT_EQ(report.baseDate, dates::ParseDateText(c.date));
        EXPECT_EQ(report.selection.kind, SumSelection::Kind::Month);
        EXPECT_EQ(report.selection.month, c.month);
        // Here the footer is the day of kNow with padded month and day, unlike the week and term
        // footers.
        EXPECT_EQ(report.footerText, QStringLiteral("2018-01-20"));
        ExpectHeading(report, QStringLiteral("                 ") + c.numerals + QStringLiteral("月卫生统计"), 1);
        EXPECT_EQ(report.pageSettings, (PageSettings{{3, 180}, {1, 100}}));
    }
}

} // namespace
