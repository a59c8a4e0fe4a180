#include "app/app_state.h"
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "reports/report_definition.h"
#include "reports/report_grid.h"
#include "reports/report_numbers.h"
#include "reports/report_sums.h"
#include "store/area_sums_index.h"
#include "store/read_failure.h"
#include "support/database_faults.h"
#include "support/work_folder.h"

#include <gtest/gtest.h>

namespace {

using reports::AreaTotals;
using reports::ReportDefinition;
using reports::SumSelection;

const QDateTime kNow(QDate(2018, 1, 20), QTime(9, 30, 5));

// The sums of one class as one query per class computes them, the sums written as the report rules
// word them and the month taken from each date's month number.
AreaTotals PerClassTotals(db::Connection& connection, const QString& className, const SumSelection& selection) {
    // The terms stand in a fixed order because binary addition is not associative: grouping them
    // differently could change the last digits and break the exact comparison. One NULL term makes
    // the whole area of that record NULL, and sum() passes over it.
    QString sql = QStringLiteral("select sum(走廊男+地面男+被子男+盆鞋男+纪男), sum(走廊女+地面女+被子女+盆鞋女+纪女), "
                                 "sum(走廊教+地面教+天花板+门窗+桌凳), sum(卫生区) from 卫生 where 班级=?");
    // A term selection adds neither condition, so every record of the class counts.
    if (selection.kind == SumSelection::Kind::Week)
        sql += QStringLiteral(" and 日期>=") + dates::SqlDateLiteral(selection.firstDay) +
               QStringLiteral(" and 日期<=") + dates::SqlDateLiteral(selection.lastDay);
    // strftime gives the month as two digits; the cast turns 09 into 9, so that it equals the
    // plain month number. The year plays no part.
    if (selection.kind == SumSelection::Kind::Month)
        sql += QStringLiteral(" and cast(strftime('%m', 日期) as integer)=") + QString::number(selection.month);
    db::RecordSet records(&connection);
    // The class name is bound and not pasted in, since some of the names contain quotes.
    records.Open(sql, {className});
    // When nothing matches, or only NULL areas do, the sum is NULL and SumFromText turns it into
    // 0.
    AreaTotals totals{reports::SumFromText(records.ReadTextAt(0)), reports::SumFromText(records.ReadTextAt(1)),
                      reports::SumFromText(records.ReadTextAt(2)), reports::SumFromText(records.ReadTextAt(3))};
    records.Close();
    return totals;
}

// Three terms over two school years, kept in one database: classes with quotes in their names, a
// class entered twice in the class list (two records a day), a class never inspected, scores whose
// sums depend on the order they are added in, and missing scores, single and whole areas. Some
// records are stored out of date order.
class ReportSumsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.CopyTemplateAs());
        ASSERT_TRUE(m_connection.Open(m_folder.File(QStringLiteral("sys.mdb")), QString()));
        // One transaction around all inserts avoids a separate commit for each of them.
        ASSERT_TRUE(m_connection.Execute(QStringLiteral("BEGIN")));
        const QStringList classes{QStringLiteral("一班"),   QStringLiteral("初一(3)'班"),
                                  QStringLiteral("二\"班"), QStringLiteral("x' or '1'='1"),
                                  QStringLiteral("双班"),   QStringLiteral("双班"),
                                  QStringLiteral("未查班")};
        int counter = 0;
        for (const QDate& start : {QDate(2016, 9, 1), QDate(2017, 2, 20), QDate(2017, 9, 1)}) {
            for (const QString& className : classes) {
                // Records fall on every second day, offsets 0 to 140, which makes 71 for each
                // class entry and term. A base date must lie at an even offset from a term's
                // start, or no class gets a row.
                for (int day = 0; day < 141; day += 2)
                    Add(start.addDays(day), className, counter++);
            }
        }
        // Stored last, dated early.
        Add(QDate(2016, 9, 10), QStringLiteral("一班"), counter++);
        // Both late additions fall on odd offsets, so they change sums but add no rows.
        Add(QDate(2016, 12, 31), QStringLiteral("二\"班"), counter++);
        ASSERT_TRUE(m_connection.Execute(QStringLiteral("COMMIT")));
        // The parameter changes only the indexes and not the records, so both runs must give the
        // same sums.
        if (GetParam()) {
            // A database made before the area sums index: only the plain (班级, 日期) index.
            ASSERT_TRUE(m_connection.Execute(QStringLiteral("DROP INDEX 卫生_班级_日期_得分")));
            ASSERT_TRUE(m_connection.Execute(QStringLiteral("CREATE INDEX 卫生_班级_日期 ON 卫生 (班级, 日期)")));
        }
    }

    void Add(const QDate& date, const QString& className, int counter) {
        QVariantList values{date.toString(Qt::ISODate), className};
        for (int score = 0; score < 16; ++score) {
            // Scores 0 to 14 form three areas of five, and score 15 is the fourth area alone.
            const int area = score < 15 ? score / 5 : 3;
            // Counter 13 loses all of area 1, as 13 % 4 = 1, while counter 11 loses only score 11.
            const bool missing = className == QStringLiteral("未查班") || (counter % 13 == 0 && area == counter % 4) ||
                                 (counter % 11 == 0 && score == counter % 16);
            // Values run from 0 to 9.6 in steps of 0.1, most of which have no exact binary form;
            // counter 1 and score 2 give 13 % 97, so 1.3.
            values << (missing ? QVariant() : QVariant(0.1 * ((counter * 7 + score * 3) % 97)));
        }
        ASSERT_TRUE(
            m_connection.Execute(QStringLiteral("INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, "
                                                "地面女, 走廊女, 被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, "
                                                "桌凳, 卫生区) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                "?, ?, ?)"),
                                 values))
            << m_connection.LastError().toStdString();
    }

    WorkFolder m_folder;
    db::Connection m_connection;
};

TEST_P(ReportSumsTest, EveryReportShowsThePerClassSums) {
    QStringList weekStarts(20);
    weekStarts[0] = dates::DateText(QDate(2016, 9, 5));
    const auto week = [](const QDate& monday) {
        return reports::TotalsReportDefinition({QStringLiteral("第四周"), dates::DateText(monday), QString()}, {},
                                               kNow);
    };
    const auto month = [](const QDate& day) {
        return reports::MonthlyReportDefinition({QString(), dates::DateText(day), QString()}, kNow);
    };
    // Each base date is a day on which all classes have records: 10 July 2017, for one, is offset
    // 140, the last day stored for its term.
    const std::vector<std::pair<const char*, ReportDefinition>> cases{
        {"term", reports::TotalsReportDefinition({QString(), TermMarker, QString()}, weekStarts, kNow)},
        {"week into October", week(QDate(2017, 9, 25))},
        {"September of both years", month(QDate(2017, 9, 25))},
        {"January after the year's end", month(QDate(2017, 1, 17))},
        {"December", month(QDate(2017, 12, 4))},
        {"July", month(QDate(2017, 7, 10))},
    };
    for (const auto& [name, report] : cases) {
        SCOPED_TRACE(name);
        grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
        reports::ApplyGridDesign(model);
        db::RecordSet records(&m_connection);
        const QStringList classNames = reports::FillReportGrid(model, records, report);
        // Seven names and not six, because 双班 stands twice in the class list and has two records a
        // day.
        ASSERT_EQ(classNames.size(), 7);
        const QVector<AreaTotals> totals = reports::ReadClassTotals(m_connection, classNames, report.selection);
        ASSERT_EQ(totals.size(), classNames.size());
        for (int i = 0; i < classNames.size(); ++i) {
            SCOPED_TRACE(classNames[i].toStdString());
            const AreaTotals expected = PerClassTotals(m_connection, classNames[i], report.selection);
            // Exactly the same numbers, not merely close ones: the same records added in the same order.
            EXPECT_EQ(totals[i].boysDormitory, expected.boysDormitory);
            EXPECT_EQ(totals[i].girlsDormitory, expected.girlsDormitory);
            EXPECT_EQ(totals[i].classroom, expected.classroom);
            EXPECT_EQ(totals[i].hygieneArea, expected.hygieneArea);
            QStringList cells;
            for (int column = 0; column < reports::GridColumnCount; ++column)
                cells << model.CellText(i + 1, column);
            EXPECT_EQ(cells, QStringList{classNames[i]} + reports::SumCellTexts(expected));
        }
        EXPECT_EQ(classNames.count(QStringLiteral("双班")), 2);
        // A positive sum shows that the comparisons above did not merely match zeros.
        EXPECT_GT(totals[0].boysDormitory, 0);
    }
}

// Bool() runs the test with false for the template's own index and with true for the older one.
INSTANTIATE_TEST_SUITE_P(TemplateAndOlderDatabase, ReportSumsTest, ::testing::Bool());

// The rows of the day read, but the sums of one class meet a damaged page: there is no report rather
// than one in which that class shows zeros.
TEST(ReportSumsFailureTest, SumsThatCannotBeReadGiveNoReport) {
    WorkFolder folder;
    const QString path = folder.File(QStringLiteral("sys.mdb"));
    ASSERT_TRUE(database_faults::MakeTerm(path));
    // 四班 sorts last: its sums lie on the area sums index's last page.
    ASSERT_TRUE(database_faults::OverwritePage(path, database_faults::LastLeafPage(path, store::AreaSumsIndexName)));

    db::Connection connection;
    ASSERT_TRUE(connection.OpenForReading(path));
    QStringList weekStarts(20);
    weekStarts[0] = dates::DateText(database_faults::WeekOneMonday);
    const ReportDefinition report =
        reports::TotalsReportDefinition({QString(), TermMarker, QString()}, weekStarts, kNow);
    db::RecordSet records(&connection);
    EXPECT_EQ(reports::ReadRowClassNames(records, report.baseDate), database_faults::Classes);

    store::ReadFailure failure;
    EXPECT_TRUE(reports::ReadClassTotals(connection, database_faults::Classes, report.selection, &failure).isEmpty());
    EXPECT_EQ(failure.kind, db::ErrorKind::Damaged);

    grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
    reports::ApplyGridDesign(model);
    failure = {};
    EXPECT_EQ(reports::FillReportGrid(model, records, report, &failure), QStringList());
    EXPECT_EQ(failure.kind, db::ErrorKind::Damaged);
    EXPECT_FALSE(failure.detail.isEmpty());
    EXPECT_EQ(model.RowCount(), 1);
}

// The term report when the main window found no week one has no rows to show. That is the term's own
// state only when the table reads: a damaged table gives no report, not an empty one.
TEST(ReportSumsFailureTest, TermWithoutWeekOneIsEmptyOnlyWhenTheTableReads) {
    const ReportDefinition report =
        reports::TotalsReportDefinition({QString(), TermMarker, QString()}, QStringList(20), kNow);
    ASSERT_FALSE(report.baseDate.isValid());
    // The table's first page, or a page among its records that no index leads to when it only counts.
    const struct {
        const char* name;
        int (*page)(const QString&);
    } cases[] = {{"sound", nullptr},
                 {"first table page", database_faults::FirstTablePage},
                 {"middle leaf page", database_faults::MiddleLeafPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        const QString path = folder.File(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(database_faults::MakeTerm(path));
        if (c.page)
            ASSERT_TRUE(database_faults::OverwritePage(path, c.page(path)));
        db::Connection connection;
        ASSERT_TRUE(connection.OpenForReading(path));
        db::RecordSet records(&connection);
        grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
        reports::ApplyGridDesign(model);
        store::ReadFailure failure;
        EXPECT_EQ(reports::FillReportGrid(model, records, report, &failure), QStringList());
        EXPECT_EQ(failure.kind, c.page ? db::ErrorKind::Damaged : db::ErrorKind::None);
        // The heading and the footer of an empty term, or the heading alone of a report that is not shown.
        EXPECT_EQ(model.RowCount(), c.page ? 1 : 2);
    }
}

} // namespace
