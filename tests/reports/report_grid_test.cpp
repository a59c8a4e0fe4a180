/*
 * Runs the report grid against a real database file. Each test stores records through the
 * fixture's writer, and Report then designs the grid, fills it through a second connection and
 * returns the cell texts. A filled grid has the heading in row 0, one row for each record of the
 * base date, and the footer last. The base date decides which classes get a row, while the
 * report's selection decides which records are added up for them. Many tests give the records that
 * must stay out large scores, so that one counted by mistake shows in the sum.
 */
#include "app/app_state.h"
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "reports/report_grid.h"
#include "support/work_folder.h"

#include <gtest/gtest.h>

namespace {

using reports::ReportDefinition;

const QDateTime kNow(QDate(2018, 1, 20), QTime(9, 30, 5));

// The list of week starts stays empty because a week report takes its Monday from the selection's
// date.
ReportDefinition WeekReport(const QDate& monday) {
    return reports::TotalsReportDefinition({QStringLiteral("第一周"), dates::DateText(monday), QString()}, {}, kNow);
}

// The first week start supplies the base date, so only classes with a record on that day get a
// row.
ReportDefinition TermReport(const QDate& firstMonday) {
    QStringList weekStarts(20);
    weekStarts[0] = dates::DateText(firstMonday);
    return reports::TotalsReportDefinition({QStringLiteral("第一周"), TermMarker, QString()}, weekStarts, kNow);
}

ReportDefinition MonthReport(const QDate& day) {
    return reports::MonthlyReportDefinition({QString(), dates::DateText(day), QString()}, kNow);
}

// A database in a temporary working folder, filled record by record, and the report grid made from it.
class ReportGridTest : public ::testing::Test {
protected:
    // The copied template has to be in place before the writer opens it, since the inserts rely on
    // the table it brings.
    void SetUp() override {
        ASSERT_TRUE(m_folder.CopyTemplateAs());
        ASSERT_TRUE(m_writer.Open(DatabasePath(), QString()));
    }

    QString DatabasePath() const { return m_folder.File(QStringLiteral("sys.mdb")); }

    // Puts each area's value into the area's first column and 0 into its others; an invalid value
    // makes that first column NULL.
    void Add(const QDate& date, const QString& className, const QVariant& boys, const QVariant& girls = 0.0,
             const QVariant& classroom = 0.0, const QVariant& area = 0.0) {
        AddColumns(date, className,
                   {boys, 0.0, 0.0, 0.0, 0.0, girls, 0.0, 0.0, 0.0, 0.0, classroom, 0.0, 0.0, 0.0, 0.0, area});
    }

    // Expects sixteen scores in the column order of the statement: five for the boys' dormitory,
    // five for the girls', five for the classroom and one for the hygiene area. With date and
    // class that makes the eighteen bound values. A failed insert is reported here but ends only
    // this helper, not the calling test.
    void AddColumns(const QDate& date, const QString& className, const QVariantList& scores) {
        QVariantList values{date.toString(Qt::ISODate), className};
        values += scores;
        ASSERT_TRUE(
            m_writer.Execute(QStringLiteral("INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, "
                                            "地面女, 走廊女, 被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, "
                                            "桌凳, 卫生区) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                            "?, ?, ?)"),
                             values))
            << m_writer.LastError().toStdString();
    }

    // Every row of the grid, each as its six cell texts.
    std::vector<QStringList> Report(const ReportDefinition& report) {
        // Filling changes the number of rows, so the grid is set back to its designed size and
        // look first.
        m_model.SetRowCount(reports::DesignedRowCount);
        reports::ApplyGridDesign(m_model);
        // The reader is declared before the record set that points to it and is therefore
        // destroyed after it.
        db::Connection reader;
        // A missing file reads as a table without records.
        reader.Open(DatabasePath(), QString());
        db::RecordSet records(&reader);
        // The returned names are kept so that tests can compare the order of the rows with the
        // classes behind them.
        m_classNames = reports::FillReportGrid(m_model, records, report);
        std::vector<QStringList> rows;
        for (int row = 0; row < m_model.RowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < m_model.ColumnCount(); ++column)
                cells << m_model.CellText(row, column);
            rows.push_back(cells);
        }
        return rows;
    }

    static QStringList Row(const char* className, const char* boys, const char* girls, const char* classroom,
                           const char* area, const char* total) {
        return {QString::fromUtf8(className), boys, girls, classroom, area, total};
    }

    static QStringList Footer(const QString& text) { return {text, "", "", "", "", ""}; }

    // Members are destroyed in reverse order, so the writer goes before the folder that holds its
    // file.
    WorkFolder m_folder;
    db::Connection m_writer;
    grid::GridModel m_model{reports::DesignedRowCount, reports::GridColumnCount};
    QStringList m_classNames;
};

const QDate kMonday(2017, 9, 4);

TEST_F(ReportGridTest, BaseDateWithoutRecordsGivesHeadingAndFooterOnly) {
    // This record lies in the week but on Tuesday, so it gives its class no row.
    Add(kMonday.addDays(1), QStringLiteral("一班"), 5.0);
    const auto rows = Report(WeekReport(kMonday));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"  班级", "  男寝", "  女寝", "  教室", " 卫生区", "  合计"}));
    EXPECT_EQ(rows[1], Footer(QStringLiteral("2017-9-10")));
    // The footer is one cell merged over all six columns, so asking at its last column finds the
    // range that starts at column 0.
    EXPECT_EQ(m_model.MergedRangeAt(1, 5), (grid::CellRange{1, 0, 1, 5}));
    EXPECT_TRUE(m_classNames.isEmpty());
}

TEST_F(ReportGridTest, WeekTakesMondayThroughSundayOnly) {
    Add(kMonday.addDays(-1), QStringLiteral("一班"), 100.0);
    Add(kMonday, QStringLiteral("一班"), 1.0);
    Add(kMonday.addDays(6), QStringLiteral("一班"), 2.0);
    Add(kMonday.addDays(7), QStringLiteral("一班"), 1000.0);
    const auto rows = Report(WeekReport(kMonday));
    ASSERT_EQ(rows.size(), 3u);
    // Only 1 and 2 count; the Sunday before would give 103 and the Monday after 1003. Area cells
    // have one decimal, the total only the decimals it needs.
    EXPECT_EQ(rows[1], Row("一班", "3.0", "0.0", "0.0", "0.0", "3"));
    EXPECT_EQ(rows[2], Footer(QStringLiteral("2017-9-10")));
}

TEST_F(ReportGridTest, WeekEndingInJanuaryTakesTheNewYearDays) {
    const QDate monday(2018, 12, 31);
    Add(monday, QStringLiteral("一班"), 1.0);
    Add(QDate(2019, 1, 6), QStringLiteral("一班"), 2.0);
    Add(QDate(2019, 1, 7), QStringLiteral("一班"), 100.0);
    const auto rows = Report(WeekReport(monday));
    // The range runs from 31 December to 6 January, so 1 + 2 = 3 and the 100 of 7 January stays
    // out.
    EXPECT_EQ(rows[1], Row("一班", "3.0", "0.0", "0.0", "0.0", "3"));
    EXPECT_EQ(rows[2], Footer(QStringLiteral("2019-1-6")));
}

TEST_F(ReportGridTest, RowsAreTheBaseDateRecordsInStorageOrderWithDuplicates) {
    // 二班 holds two records on Monday and one of them again on Tuesday: both rows count all three.
    Add(kMonday, QStringLiteral("三班"), 1.0);
    Add(kMonday, QStringLiteral("二班"), 1.5);
    Add(kMonday, QStringLiteral("一班"), 4.0);
    Add(kMonday, QStringLiteral("二班"), 1.5);
    Add(kMonday.addDays(1), QStringLiteral("二班"), 2.0);
    // 四班 has records in the week but none on Monday: no row.
    Add(kMonday.addDays(1), QStringLiteral("四班"), 9.0);
    const auto rows = Report(WeekReport(kMonday));
    // Heading, four Monday records and footer make six rows. Both rows of 二班 show 1.5 + 1.5 + 2.0
    // = 5.0, as the sum belongs to the class and not to the single record.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], Row("三班", "1.0", "0.0", "0.0", "0.0", "1"));
    EXPECT_EQ(rows[2], Row("二班", "5.0", "0.0", "0.0", "0.0", "5"));
    EXPECT_EQ(rows[3], Row("一班", "4.0", "0.0", "0.0", "0.0", "4"));
    EXPECT_EQ(rows[4], rows[2]);
    EXPECT_EQ(m_classNames, (QStringList{"三班", "二班", "一班", "二班"}));
}

TEST_F(ReportGridTest, EachAreaAddsItsOwnFiveColumns) {
    // Each area has its own order of magnitude, so a column added to the wrong area would be
    // visible in the digits: 15, 150, 1500 and 7 add up to 1672.
    AddColumns(kMonday, QStringLiteral("一班"),
               {1.0, 2.0, 3.0, 4.0, 5.0, 10.0, 20.0, 30.0, 40.0, 50.0, 100.0, 200.0, 300.0, 400.0, 500.0, 7.0});
    const auto rows = Report(WeekReport(kMonday));
    EXPECT_EQ(rows[1], Row("一班", "15.0", "150.0", "1500.0", "7.0", "1672"));
}

TEST_F(ReportGridTest, NullScoreAddsNothingToItsAreaOnly) {
    // The first record lacks one girls' dormitory score, so its other four girls' scores count for
    // nothing either; the second lacks one classroom score.
    AddColumns(kMonday, QStringLiteral("一班"),
               {1.0, 0.0, 0.0, 0.0, 0.0, QVariant(), 1.0, 1.0, 1.0, 1.0, 3.0, 0.0, 0.0, 0.0, 0.0, 4.0});
    Add(kMonday.addDays(1), QStringLiteral("一班"), 1.0, 2.0, QVariant(), 4.0);
    // A class whose records were never saved shows zeros.
    Add(kMonday, QStringLiteral("二班"), QVariant(), QVariant(), QVariant(), QVariant());
    const auto rows = Report(WeekReport(kMonday));
    // Boys are 1 + 1, girls 0 + 2, the classroom 3 + 0 and the area 4 + 4, together 15. In SQL a
    // sum with a NULL term is NULL, and sum() skips such a record for that area alone.
    EXPECT_EQ(rows[1], Row("一班", "2.0", "2.0", "3.0", "8.0", "15"));
    EXPECT_EQ(rows[2], Row("二班", "0.0", "0.0", "0.0", "0.0", "0"));
}

TEST_F(ReportGridTest, GrandTotalComesFromTheUnroundedSums) {
    Add(kMonday, QStringLiteral("一班"), 0.04, 0.04, 0.04, 0.04);
    Add(kMonday, QStringLiteral("二班"), 0.1, 0.26, 0.0, 0.0);
    Add(kMonday.addDays(2), QStringLiteral("二班"), 0.2, 0.0, 0.0, 0.0);
    const auto rows = Report(WeekReport(kMonday));
    // Adding the rounded cells would give 0 here; the total is taken from 4 x 0.04 = 0.16.
    EXPECT_EQ(rows[1], Row("一班", "0.0", "0.0", "0.0", "0.0", "0.16"));
    // The boys have 0.1 + 0.2 and the girls 0.26, which shows as 0.3. The total is 0.3 + 0.26 =
    // 0.56, where the shown cells would give 0.6.
    EXPECT_EQ(rows[2], Row("二班", "0.3", "0.3", "0.0", "0.0", "0.56"));
}

TEST_F(ReportGridTest, ClassNameWithQuotesSelectsExactlyThatClass) {
    const QString quoted = QStringLiteral("初一(3)'班");
    // Pasted into the statement as text, this name would end the string early and make the
    // condition true for other classes too. Bound as a value it is just a name.
    const QString injection = QStringLiteral("x' or '1'='1");
    Add(kMonday, quoted, 2.0);
    Add(kMonday.addDays(1), quoted, 3.0);
    Add(kMonday, injection, 1.0);
    Add(kMonday, QStringLiteral("一班"), 10.0);
    const auto rows = Report(WeekReport(kMonday));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (QStringList{quoted, "5.0", "0.0", "0.0", "0.0", "5"}));
    EXPECT_EQ(rows[2], (QStringList{injection, "1.0", "0.0", "0.0", "0.0", "1"}));
}

TEST_F(ReportGridTest, TermReportSumsEveryRecordOfTheClass) {
    // A term kept from the year before, days outside the twenty weeks, and the current term.
    Add(QDate(2016, 9, 5), QStringLiteral("一班"), 1.0);
    Add(QDate(2017, 1, 20), QStringLiteral("一班"), 2.0);
    Add(kMonday, QStringLiteral("一班"), 4.0, 1.0);
    Add(QDate(2018, 6, 30), QStringLiteral("一班"), 8.0);
    Add(kMonday.addDays(1), QStringLiteral("二班"), 16.0);
    const auto rows = Report(TermReport(kMonday));
    ASSERT_EQ(rows.size(), 3u);
    // The boys' scores 1 + 2 + 4 + 8 show that neither year nor week limits a term; the girls' 1
    // brings the total to 16. 二班 has no record on the first Monday and so no row.
    EXPECT_EQ(rows[1], Row("一班", "15.0", "1.0", "0.0", "0.0", "16"));
    EXPECT_EQ(rows[2], Footer(QStringLiteral("2018年1月20日")));
}

TEST_F(ReportGridTest, TermReportWithoutFirstMondayHasNoClassRows) {
    Add(kMonday, QStringLiteral("一班"), 4.0);
    // Twenty empty week starts give no base date, and without one no record can supply a row,
    // although the table has one.
    const auto rows =
        Report(reports::TotalsReportDefinition({QString(), TermMarker, QString()}, QStringList(20), kNow));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], Footer(QStringLiteral("2018年1月20日")));
}

TEST_F(ReportGridTest, MonthOfTheBaseDateInEveryYear) {
    // The week of Monday 29 September gives September without the first days of October.
    const QDate monday(2025, 9, 29);
    Add(monday, QStringLiteral("一班"), 1.0);
    Add(QDate(2025, 9, 30), QStringLiteral("一班"), 2.0);
    Add(QDate(2025, 9, 1), QStringLiteral("一班"), 4.0);
    Add(QDate(2024, 9, 15), QStringLiteral("一班"), 8.0);
    Add(QDate(2025, 10, 1), QStringLiteral("一班"), 100.0);
    Add(QDate(2025, 8, 31), QStringLiteral("一班"), 1000.0);
    // September records but none on the base date: no row.
    Add(QDate(2025, 9, 30), QStringLiteral("二班"), 5.0);
    const auto rows = Report(MonthReport(monday));
    ASSERT_EQ(rows.size(), 3u);
    // The powers of two tell which records were added: 15 means all four September ones, that of
    // 2024 included. The 100 of October and the 1000 of August stay out.
    EXPECT_EQ(rows[1], Row("一班", "15.0", "0.0", "0.0", "0.0", "15"));
    EXPECT_EQ(rows[2], Footer(QStringLiteral("2018-01-20")));
}

TEST_F(ReportGridTest, MonthTenDoesNotTakeJanuary) {
    // A month number compared as text would let "1" match "10".
    const QDate monday(2017, 10, 2);
    Add(monday, QStringLiteral("一班"), 1.0);
    Add(QDate(2018, 1, 8), QStringLiteral("一班"), 100.0);
    Add(QDate(2017, 11, 6), QStringLiteral("一班"), 100.0);
    // A total of 101 or 201 would mean that January or November was taken for October.
    EXPECT_EQ(Report(MonthReport(monday))[1], Row("一班", "1.0", "0.0", "0.0", "0.0", "1"));
}

TEST_F(ReportGridTest, FooterAndPrintSettingsArePassedToTheGrid) {
    Add(kMonday, QStringLiteral("一班"), 1.0);
    Report(WeekReport(kMonday));
    // With one class the footer is in row 2, after the heading and the class row.
    EXPECT_EQ(m_model.CellAlignment(2, 0), Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(m_model.CellStyle(2, 0), 3);
    for (int column = 1; column < 6; ++column) {
        EXPECT_EQ(m_model.ColumnType(column), grid::CellType::Number);
        EXPECT_EQ(m_model.ColumnAlignment(column), 1);
        // The column is typed as a number, but the filled cell has its own type, Text, which takes
        // precedence over nothing else in the column.
        EXPECT_EQ(m_model.GetCell(1, column).type, grid::CellType::Text);
    }
    EXPECT_EQ(m_model.GetPrintHeading().text, QStringLiteral("第一周各班卫生评分总计               "));
    EXPECT_EQ(m_model.PageSetting(5, 0), 180);
    EXPECT_EQ(m_model.PageSetting(1, 0), 120);
}

TEST_F(ReportGridTest, MissingDatabaseGivesNoClassRows) {
    // The writer is closed first, because some platforms refuse to remove a file that is still
    // open.
    m_writer.Close();
    ASSERT_TRUE(QFile::remove(DatabasePath()));
    const auto rows = Report(WeekReport(kMonday));
    ASSERT_EQ(rows.size(), 2u);
    // Reading must not leave a new empty database behind.
    EXPECT_FALSE(QFile::exists(DatabasePath()));
}

} // namespace
