// The inspection sheet's load and save of a 100-class day in a database of three terms (3 term builds of
// 100 classes × 141 days, 42,300 records), against a bare SQLite reference: one transaction that updates
// the same 100 records' five score columns with one prepared statement. The sheet is a real window,
// offscreen.
#include "app/app_state.h"
#include "entry/inspection_sheet_window.h"
#include "platform/grid/grid_model.h"
#include "store/term_build.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kClasses = 100;
const QDate kTermStarts[] = {QDate(2021, 9, 1), QDate(2022, 2, 20), QDate(2022, 9, 1)};
// A day of the last term: the sheet shows its 100 records.
const QDate kSheetDay(2022, 10, 10);

// The working folder with its three-term database, made once for all benchmarks.
class Fixture {
public:
    static Fixture& Get() {
        static Fixture fixture;
        return fixture;
    }
    bool Ok() const { return m_ok; }
    QString DatabasePath() const { return m_dir.filePath(QStringLiteral("sys.mdb")); }

    // The sheet of kSheetDay, boys' dormitory, loaded from this folder.
    std::unique_ptr<InspectionSheetWindow> OpenSheet() const {
        App().DataDirectory = m_dir.path();
        App().selection.SelectedArea = QStringLiteral("男生寝室");
        App().selection.SelectedDateText =
            QStringLiteral("%1年%2月%3日").arg(kSheetDay.year()).arg(kSheetDay.month()).arg(kSheetDay.day());
        return std::make_unique<InspectionSheetWindow>();
    }

private:
    Fixture() {
        const QString path = DatabasePath();
        m_ok = QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), path) &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QStringList classes;
        for (int n = 1; n <= kClasses; ++n)
            classes << QStringLiteral("高%1(%2)班").arg(n / 10 + 1).arg(n % 10 + 1);
        for (const QDate& start : kTermStarts)
            m_ok = m_ok && store::BuildTermRecords(path, classes, start, QStringLiteral("20"));
        QDir::setCurrent(m_dir.path());
        if (!m_ok)
            std::fprintf(stderr, "could not build the three-term database from %s\n", TEMPLATE_DB_PATH);
    }

    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Writes a score into every score cell, as typing would leave them, outside the timed part.
void FillScores(grid::GridModel& grid, int iteration) {
    const QString score = iteration % 2 == 0 ? QStringLiteral("9.5") : QStringLiteral("8");
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int column = 1; column < grid.ColumnCount(); ++column)
            grid.SetCell(row, column, grid::CellType::Text, score);
    }
}

void BM_SheetLoad(benchmark::State& state) {
    Fixture& fixture = Fixture::Get();
    if (!fixture.Ok()) {
        state.SkipWithError("no database");
        return;
    }
    auto sheet = fixture.OpenSheet();
    if (sheet->Grid()->RowCount() != kClasses + 1)
        state.SkipWithError("the sheet does not show 100 records");
    // The load that a day move runs again: labels, columns, connection, query and all cells.
    for (auto _ : state)
        sheet->OnCreated();
}

void BM_SheetOpenWindow(benchmark::State& state) {
    Fixture& fixture = Fixture::Get();
    if (!fixture.Ok()) {
        state.SkipWithError("no database");
        return;
    }
    // The window's construction with its first load, as the area window opens it.
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.OpenSheet());
}

void BM_SheetSave(benchmark::State& state) {
    Fixture& fixture = Fixture::Get();
    if (!fixture.Ok()) {
        state.SkipWithError("no database");
        return;
    }
    auto sheet = fixture.OpenSheet();
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillScores(*sheet->Grid(), iteration++);
        state.ResumeTiming();
        sheet->SavePendingChanges();
    }
}

void BM_BareSqliteTransaction(benchmark::State& state) {
    Fixture& fixture = Fixture::Get();
    if (!fixture.Ok()) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    std::vector<sqlite3_int64> rowids;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select rowid from 卫生 where 日期=? order by rowid", -1, &select, nullptr);
    const QByteArray day = kSheetDay.toString(Qt::ISODate).toUtf8();
    sqlite3_bind_text(select, 1, day.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(select) == SQLITE_ROW)
        rowids.push_back(sqlite3_column_int64(select, 0));
    sqlite3_finalize(select);
    if (rowids.size() != kClasses)
        state.SkipWithError("the day does not hold 100 records");

    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "update 卫生 set 地面男=?, 走廊男=?, 被子男=?, 盆鞋男=?, 纪男=? where rowid=?", -1, &update,
                       nullptr);
    int iteration = 0;
    for (auto _ : state) {
        const double score = iteration++ % 2 == 0 ? 9.5 : 8;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (sqlite3_int64 rowid : rowids) {
            for (int parameter = 1; parameter <= 5; ++parameter)
                sqlite3_bind_double(update, parameter, score);
            sqlite3_bind_int64(update, 6, rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    sqlite3_close_v2(db);
}

BENCHMARK(BM_SheetLoad)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SheetOpenWindow)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SheetSave)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSqliteTransaction)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The sheet is a window; benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
