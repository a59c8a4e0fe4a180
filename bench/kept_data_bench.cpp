// Every action that reads the whole inspection table, on a school's kept data: 100 classes × 141 days
// a term, 20 terms (282,000 records) and 71 terms (1,001,100 records), each database built once per
// run. Reports are opened as the buttons open them (the window with its query and its grid); the
// bare grouped SQLite queries that compute the same sums for all classes are the reference. After
// the run a summary gives each figure, its ratio to the reference and the target it is held to.
#include "app/app_state.h"
#include "entry/inspection_sheet_window.h"
#include "calendar/week_calendar.h"
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "reports/monthly_report_window.h"
#include "reports/report_definition.h"
#include "reports/report_grid.h"
#include "reports/totals_report_window.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kClasses = 100;
constexpr int kTermDays = 141;
constexpr int kSmallTerms = 20;
constexpr int kLargeTerms = 71;
// A Monday of the newest term: the week report's week, the month report's month and the sheet's day.
const QDate kSelectedMonday(2025, 3, 31);

QString ClassName(int index) { return QStringLiteral("高%1(%2)班").arg(index / 10 + 1).arg(index % 10 + 1); }

// The start of term k of count (0 the oldest), two a year, the newest in spring 2025: the dates a
// school types, which are not always Mondays.
QDate TermStart(int k, int count) {
    const int fromNewest = count - 1 - k;
    const int year = 2025 - (fromNewest + 1) / 2;
    return fromNewest % 2 == 0 ? QDate(year, 2, 20) : QDate(year, 9, 1);
}

// A working folder whose sys.mdb holds the given number of terms, appended as the term build appends
// them (term by term, class by class, each class's days in date order) and inspected as a school
// does: every area saved, sometimes an area left unsaved (NULL), rarely a single score missing, and
// the newest term's last weeks not inspected yet.
class KeptData {
public:
    static KeptData& Get(int terms) {
        static std::map<int, std::unique_ptr<KeptData>> built;
        std::unique_ptr<KeptData>& data = built[terms];
        if (!data)
            data.reset(new KeptData(terms));
        return *data;
    }

    bool Ok() const { return m_ok; }
    QString Folder() const { return m_dir.path(); }
    QString DatabasePath() const { return m_dir.filePath(QStringLiteral("sys.mdb")); }
    QDate WeekOneMonday() const { return m_weekOneMonday; }
    qint64 RecordCount() const { return m_records; }

    // The shared state as the main window and the week days window leave it for this folder.
    void Select(const QString& selectedDateText) const {
        App().DataDirectory = Folder();
        // The program reaches the working folder's files through the current directory.
        QDir::setCurrent(Folder());
        App().WeekStartDates = week_calendar::BuildWeekStartDates(m_weekOneMonday);
        App().selection.SelectedWeekCaption = QStringLiteral("第七周");
        App().selection.SelectedDateText = selectedDateText;
        App().selection.SelectedArea = QStringLiteral("男生寝室");
    }

private:
    explicit KeptData(int terms) {
        m_ok = QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), DatabasePath()) &&
               QFile::setPermissions(DatabasePath(), QFile::ReadOwner | QFile::WriteOwner) && Fill(terms);
        if (m_ok) {
            const std::optional<QDate> monday = week_calendar::ReadWeekOneMonday(DatabasePath());
            m_ok = monday.has_value();
            m_weekOneMonday = monday.value_or(QDate());
        }
        if (!m_ok)
            std::fprintf(stderr, "cannot build the %d-term database from %s\n", terms, TEMPLATE_DB_PATH);
    }

    bool Fill(int terms) {
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(DatabasePath().toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* insert = nullptr;
        bool ok =
            sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(handle,
                               "INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, 地面女, 走廊女, "
                               "被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, 桌凳, 卫生区) VALUES (?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, &insert, nullptr) == SQLITE_OK;
        const QDate notInspectedFrom(2025, 6, 1);
        qint64 counter = 0;
        for (int k = 0; ok && k < terms; ++k) {
            const QDate start = TermStart(k, terms);
            for (int c = 0; ok && c < kClasses; ++c) {
                const QByteArray className = ClassName(c).toUtf8();
                for (int d = 0; ok && d < kTermDays; ++d, ++counter) {
                    const QDate day = start.addDays(d);
                    const QByteArray date = day.toString(Qt::ISODate).toUtf8();
                    sqlite3_bind_text(insert, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 2, className.constData(), int(className.size()), SQLITE_TRANSIENT);
                    const int unsavedArea = counter % 23 == 0 ? int(counter / 23 % 4) : -1;
                    for (int s = 0; s < 16; ++s) {
                        const int area = s < 15 ? s / 5 : 3;
                        const bool missing =
                            day >= notInspectedFrom || area == unsavedArea || (counter % 97 == 0 && s == counter % 16);
                        if (missing)
                            sqlite3_bind_null(insert, 3 + s);
                        else
                            sqlite3_bind_double(insert, 3 + s, 8.0 + double((counter * 7 + s * 3) % 5) * 0.5);
                    }
                    ok = sqlite3_step(insert) == SQLITE_DONE;
                    sqlite3_reset(insert);
                }
            }
        }
        sqlite3_finalize(insert);
        ok = ok && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(handle);
        m_records = counter;
        return ok;
    }

    QTemporaryDir m_dir;
    bool m_ok = false;
    QDate m_weekOneMonday;
    qint64 m_records = 0;
};

KeptData* DataFor(benchmark::State& state) {
    KeptData& data = KeptData::Get(int(state.range(0)));
    if (!data.Ok()) {
        state.SkipWithError("no database");
        return nullptr;
    }
    state.counters["records"] = double(data.RecordCount());
    return &data;
}

// The report's query and its grid, on a connection already open, as the window fills its grid.
void FillReport(benchmark::State& state, const KeptData& data, const reports::ReportDefinition& report) {
    db::Connection connection;
    connection.Open(data.DatabasePath(), QString());
    db::RecordSet records(&connection);
    int rows = 0;
    for (auto _ : state) {
        grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
        reports::ApplyGridDesign(model);
        rows = int(reports::FillReportGrid(model, records, report).size());
        benchmark::DoNotOptimize(model.CellText(1, 5));
    }
    state.counters["rows"] = rows;
    if (rows != kClasses)
        state.SkipWithError("the report does not show 100 classes");
}

// The whole opening as a button does it: the window, its connection, its query and its grid.
template <typename Window> void OpenWindow(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        Window window;
        rows = window.Grid()->RowCount() - 2;
        benchmark::DoNotOptimize(window.Grid()->CellText(1, 5));
    }
    state.counters["rows"] = rows;
    if (rows != kClasses)
        state.SkipWithError("the report does not show 100 classes");
}

const QDateTime kNow(QDate(2025, 4, 2), QTime(10, 0));

void BM_WeekReport(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        FillReport(state, *data, reports::TotalsReportDefinition(App().selection, App().WeekStartDates, kNow));
    }
}

void BM_MonthReport(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        FillReport(state, *data, reports::MonthlyReportDefinition(App().selection, kNow));
    }
}

void BM_TermReport(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(TermMarker);
        FillReport(state, *data, reports::TotalsReportDefinition(App().selection, App().WeekStartDates, kNow));
    }
}

void BM_WeekWindow(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        OpenWindow<TotalsReportWindow>(state);
    }
}

void BM_MonthWindow(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        OpenWindow<MonthlyReportWindow>(state);
    }
}

void BM_TermWindow(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(TermMarker);
        OpenWindow<TotalsReportWindow>(state);
    }
}

// The four sums of every class in one grouped query, read as numbers, nothing else. The query is
// prefix + "select 班级, <the four sums> " + source + " group by 班级".
void RunBareQuery(benchmark::State& state, const KeptData& data, const std::string& source,
                  const QStringList& parameters, const std::string& prefix = std::string()) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(data.DatabasePath().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql =
        prefix +
        "select 班级, sum(走廊男+地面男+被子男+盆鞋男+纪男), sum(走廊女+地面女+被子女+盆鞋女+纪女), "
        "sum(走廊教+地面教+天花板+门窗+桌凳), sum(卫生区) " +
        source + " group by 班级";
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
        for (int i = 0; i < parameters.size(); ++i) {
            const QByteArray text = parameters[i].toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        rows = 0;
        double check = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 1; column <= 4; ++column)
                check += sqlite3_column_double(statement, column);
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(check);
    }
    sqlite3_close(handle);
    state.counters["rows"] = rows;
}

void BM_BareWeekQuery(benchmark::State& state) {
    if (KeptData* data = DataFor(state))
        RunBareQuery(state, *data, "from 卫生 where 日期>=? and 日期<=?",
                     {kSelectedMonday.toString(Qt::ISODate), kSelectedMonday.addDays(6).toString(Qt::ISODate)});
}

// The month as the rule reads: the month number of 日期, in every year.
void BM_BareMonthQuery(benchmark::State& state) {
    if (KeptData* data = DataFor(state))
        RunBareQuery(state, *data,
                     "from 卫生 where cast(strftime('%m', 日期) as integer)=" + std::to_string(kSelectedMonday.month()),
                     {});
}

// The month read from the ISO text alone, the cheapest form of the same selection.
void BM_BareMonthTextQuery(benchmark::State& state) {
    if (KeptData* data = DataFor(state))
        RunBareQuery(state, *data, "from 卫生 where substr(日期, 6, 2)=?",
                     {kSelectedMonday.toString(QStringLiteral("MM"))});
}

// The month as one date range for each year of the table, which the 日期 index serves.
void BM_BareMonthRangeQuery(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        const int terms = int(state.range(0));
        RunBareQuery(state, *data,
                     "from 年份 cross join 卫生 where 日期>=printf('%04d-03-01', 年) and 日期<printf('%04d-04-01', 年)",
                     {QString::number(TermStart(0, terms).year()), QString::number(TermStart(terms - 1, terms).year())},
                     "with recursive 年份(年) as (select cast(?1 as integer) union all select 年+1 from 年份 where "
                     "年<cast(?2 as integer)) ");
    }
}

void BM_BareTermQuery(benchmark::State& state) {
    if (KeptData* data = DataFor(state))
        RunBareQuery(state, *data, "from 卫生", {});
}

void BM_WeekOneMonday(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        for (auto _ : state)
            benchmark::DoNotOptimize(week_calendar::ReadWeekOneMonday(data->DatabasePath()));
    }
}

void BM_SheetLoad(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        InspectionSheetWindow sheet;
        if (sheet.Grid()->RowCount() != kClasses + 1)
            state.SkipWithError("the sheet does not show 100 records");
        for (auto _ : state)
            sheet.OnCreated();
    }
}

void BM_SheetSave(benchmark::State& state) {
    if (KeptData* data = DataFor(state)) {
        data->Select(dates::DateText(kSelectedMonday));
        InspectionSheetWindow sheet;
        grid::GridModel& grid = *sheet.Grid();
        int iteration = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QString score = iteration++ % 2 == 0 ? QStringLiteral("9.5") : QStringLiteral("8");
            for (int row = 1; row < grid.RowCount(); ++row) {
                for (int column = 1; column < grid.ColumnCount(); ++column)
                    grid.SetCell(row, column, grid::CellType::Text, score);
            }
            state.ResumeTiming();
            sheet.SavePendingChanges();
        }
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(kSmallTerms)->Arg(kLargeTerms)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WeekReport)->Apply(Sizes);
BENCHMARK(BM_MonthReport)->Apply(Sizes);
BENCHMARK(BM_TermReport)->Apply(Sizes);
BENCHMARK(BM_WeekWindow)->Apply(Sizes);
BENCHMARK(BM_MonthWindow)->Apply(Sizes);
BENCHMARK(BM_TermWindow)->Apply(Sizes);
BENCHMARK(BM_BareWeekQuery)->Apply(Sizes);
BENCHMARK(BM_BareMonthQuery)->Apply(Sizes);
BENCHMARK(BM_BareMonthTextQuery)->Apply(Sizes);
BENCHMARK(BM_BareMonthRangeQuery)->Apply(Sizes);
BENCHMARK(BM_BareTermQuery)->Apply(Sizes);
BENCHMARK(BM_WeekOneMonday)->Apply(Sizes);
BENCHMARK(BM_SheetLoad)->Apply(Sizes);
BENCHMARK(BM_SheetSave)->Apply(Sizes);

// Keeps each benchmark's time per iteration, in milliseconds, for the summary.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A negative value when the benchmark did not run.
    double Milliseconds(const std::string& name) const {
        const auto found = m_milliseconds.find(name);
        return found == m_milliseconds.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> m_milliseconds;
};

// The faster of the benchmarks that ran; negative when none did.
double Fastest(const RecordingReporter& reporter, const std::vector<std::string>& names) {
    double fastest = -1;
    for (const std::string& name : names) {
        const double ms = reporter.Milliseconds(name);
        if (ms >= 0 && (fastest < 0 || ms < fastest))
            fastest = ms;
    }
    return fastest;
}

void PrintSummary(const RecordingReporter& reporter) {
    std::printf("\n%-14s %10s %10s %10s %8s  %s\n", "action", "records", "ms", "bare ms", "ratio", "target");
    for (const int terms : {kSmallTerms, kLargeTerms}) {
        const long long records = 1LL * terms * kClasses * kTermDays;
        if (reporter.Milliseconds("BM_TermReport/" + std::to_string(terms)) >= 0)
            std::printf("%-14s %10lld %10.1f MB\n", "sys.mdb size", records,
                        double(QFileInfo(KeptData::Get(terms).DatabasePath()).size()) / 1e6);
        const std::string size = "/" + std::to_string(terms);
        const double reportLimit = terms == kSmallTerms ? 100 : 300;
        struct Line {
            const char* action;
            std::string name;
            std::vector<std::string> bare;
            double limit;
        };
        const Line lines[] = {
            {"week report", "BM_WeekReport", {"BM_BareWeekQuery"}, reportLimit},
            {"month report",
             "BM_MonthReport",
             {"BM_BareMonthQuery", "BM_BareMonthTextQuery", "BM_BareMonthRangeQuery"},
             reportLimit},
            {"term report", "BM_TermReport", {"BM_BareTermQuery"}, reportLimit},
            {"week window", "BM_WeekWindow", {}, reportLimit},
            {"month window", "BM_MonthWindow", {}, reportLimit},
            {"term window", "BM_TermWindow", {}, reportLimit},
            {"week-one scan", "BM_WeekOneMonday", {}, 50},
            {"sheet load", "BM_SheetLoad", {}, 50},
            {"sheet save", "BM_SheetSave", {}, 50},
        };
        for (const Line& line : lines) {
            const double ms = reporter.Milliseconds(line.name + size);
            if (ms < 0)
                continue;
            std::vector<std::string> bareNames;
            for (const std::string& bare : line.bare)
                bareNames.push_back(bare + size);
            const double bare = Fastest(reporter, bareNames);
            // The ratio is held on the ten-year database; the larger one has its time limit only.
            const bool ratioHeld = bare > 0 && terms == kSmallTerms;
            const bool met = ms < line.limit && (!ratioHeld || ms <= 1.5 * bare);
            char bareText[32] = "";
            char ratioText[32] = "";
            if (bare > 0) {
                std::snprintf(bareText, sizeof bareText, "%.2f", bare);
                std::snprintf(ratioText, sizeof ratioText, "%.2f", ms / bare);
            }
            std::printf("%-14s %10lld %10.2f %10s %8s  < %.0f ms%s: %s\n", line.action, records, ms, bareText,
                        ratioText, line.limit, ratioHeld ? ", <= 1.5x bare" : "", met ? "met" : "MISSED");
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The report and sheet windows are real windows; benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
