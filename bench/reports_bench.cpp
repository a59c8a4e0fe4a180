// The term and the monthly report computed for 100 classes over three terms (42,000 records), next to
// one bare grouped SQLite query that computes the same four sums for all classes.
#include "app/app_state.h"
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "reports/report_definition.h"
#include "reports/report_grid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

// With the three terms this gives 100 × 140 × 3 = 42,000 records. 140 days are 20 whole weeks, and
// each start below is a Monday.
constexpr int kClassCount = 100;
constexpr int kTermDays = 140;
const QDate kTermStarts[] = {QDate(2015, 9, 7), QDate(2016, 9, 5), QDate(2017, 9, 4)};

// Set once in main before the benchmarks run; they open this path themselves.
QString g_databasePath;

// Pads the number to three digits, so index 0 gives 班级001 and index 99 gives 班级100, and text order
// equals number order.
QString ClassName(int index) { return QStringLiteral("班级%1").arg(index + 1, 3, 10, QLatin1Char('0')); }

// Three terms appended as the term build does: class by class, each class's days in date order.
bool BuildDatabase(const QString& templatePath, const QString& path) {
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // database that refuses the inserts.
    if (!QFile::copy(templatePath, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    db::Connection connection;
    // One transaction holds all the inserts; without it SQLite would commit each of the 42,000
    // rows separately.
    if (!connection.Open(path, QString()) || !connection.Execute(QStringLiteral("BEGIN")))
        return false;
    const QString insert = QStringLiteral("INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, 地面女, "
                                          "走廊女, 被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, 桌凳, 卫生区) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int counter = 0;
    for (const QDate& start : kTermStarts) {
        for (int c = 0; c < kClassCount; ++c) {
            for (int d = 0; d < kTermDays; ++d) {
                QVariantList values{start.addDays(d).toString(Qt::ISODate), ClassName(c)};
                // Places 0 and 1 of values hold the date and class, 2 to 17 the scores, from 0 to
                // 10 in half steps. Every 17th record then gets one NULL score: at counter 17, 17
                // % 16 = 1 clears values[3], 走廊男. In the bare query that NULL makes the record's
                // whole boys' sum NULL, and sum() skips it.
                for (int s = 0; s < 16; ++s)
                    values << QVariant(double((counter + s) % 21) * 0.5);
                // Some records never saved, as on days without inspection.
                if (++counter % 17 == 0)
                    values[2 + counter % 16] = QVariant();
                if (!connection.Execute(insert, values))
                    return false;
            }
        }
    }
    return connection.Execute(QStringLiteral("COMMIT"));
}

void RunReport(benchmark::State& state, const reports::ReportDefinition& report) {
    db::Connection connection;
    connection.Open(g_databasePath, QString());
    // Declared after the connection it points to, so it is destroyed first.
    db::RecordSet records(&connection);
    int rows = 0;
    for (auto _ : state) {
        // A new grid for each iteration, so its design is timed with the query and the filling,
        // while opening the connection is not.
        grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
        reports::ApplyGridDesign(model);
        rows = int(reports::FillReportGrid(model, records, report).size());
        benchmark::DoNotOptimize(model.CellText(1, 5));
    }
    state.counters["rows"] = rows;
}

void BM_TermReport(benchmark::State& state) {
    QStringList weekStarts(20);
    // Only the first week's start is filled in, with the newest term's first Monday; the other 19
    // entries stay empty.
    weekStarts[0] = dates::DateText(kTermStarts[2]);
    RunReport(state, reports::TotalsReportDefinition({QString(), TermMarker, QString()}, weekStarts,
                                                     QDateTime::currentDateTime()));
}

void BM_MonthlyReport(benchmark::State& state) {
    // 2 October 2017 lies in the third term, which runs from 4 September 2017 to 21 January 2018.
    const SelectionState selection{QString(), dates::DateText(QDate(2017, 10, 2)), QString()};
    RunReport(state, reports::MonthlyReportDefinition(selection, QDateTime::currentDateTime()));
}

void BM_BareGroupByQuery(benchmark::State& state) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(g_databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    const char* sql = "select 班级, sum(走廊男+地面男+被子男+盆鞋男+纪男), sum(走廊女+地面女+被子女+盆鞋女+纪女), "
                      "sum(走廊教+地面教+天花板+门窗+桌凳), sum(卫生区) from 卫生 group by 班级";
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        // Prepared inside the loop, so compiling the SQL is part of the measured time.
        sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        rows = 0;
        double check = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Reads the four sums and leaves out column 0, the class name; a NULL sum reads as 0.
            for (int column = 1; column <= 4; ++column)
                check += sqlite3_column_double(statement, column);
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(check);
    }
    state.counters["rows"] = rows;
    // Each statement was finalized in its iteration, so nothing keeps the handle open here.
    sqlite3_close(handle);
}

BENCHMARK(BM_TermReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupByQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The blank database is built beside the program's build folder: <build>/sys.dat.
    const QString templatePath =
        QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().filePath(QStringLiteral("../sys.dat"));
    // Lives until main returns, so the database outlasts the benchmarks and is then removed with
    // the folder.
    QTemporaryDir folder;
    g_databasePath = folder.filePath(QStringLiteral("sys.mdb"));
    if (!BuildDatabase(templatePath, g_databasePath)) {
        std::fprintf(stderr, "cannot build the benchmark database from %s\n", qPrintable(templatePath));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
