// The term build of 100 classes × 20 weeks (14,100 records) against a bare SQLite reference that
// inserts the same rows with one prepared statement in one transaction. Both start from a fresh
// copy of the blank database; the copy is not timed.
#include "store/term_build.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Kept in two forms: BuildTermRecords takes the week count as text, while the reference passes the
// number 20 to TermRecords. Change both together, or the two benchmarks insert different rows.
const QDate StartDate(2017, 9, 4);
const QString WeekCount = QStringLiteral("20");

QStringList ClassColumn() {
    QStringList classes;
    // Gives 100 distinct names: i = 1 is 初1(2)班, i = 10 is 初2(1)班 and i = 100 is 初11(1)班.
    for (int i = 1; i <= 100; ++i)
        classes << QStringLiteral("初%1(%2)班").arg(i / 10 + 1).arg(i % 10 + 1);
    return classes;
}

// A fresh copy of the blank database, made outside the timed part.
QString FreshDatabase(const QTemporaryDir& dir, benchmark::State& state) {
    state.PauseTiming();
    const QString path = dir.filePath(QStringLiteral("sys.mdb"));
    // QFile::copy does not overwrite, so the previous iteration's database has to go first.
    QFile::remove(path);
    QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), path);
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    state.ResumeTiming();
    return path;
}

void BM_TermBuild(benchmark::State& state) {
    QTemporaryDir dir;
    const QStringList classes = ClassColumn();
    for (auto _ : state) {
        const QString path = FreshDatabase(dir, state);
        if (!store::BuildTermRecords(path, classes, StartDate, WeekCount))
            state.SkipWithError("the term build failed");
    }
    // A fixed count: 141 records for each of the 100 classes. It does not follow a change to the
    // class list or the weeks.
    state.SetItemsProcessed(state.iterations() * 14100);
}

void BM_BareSqliteReference(benchmark::State& state) {
    QTemporaryDir dir;
    // Built before the loop, so making the records and converting them to UTF-8 stays out of the
    // reference's time.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const store::TermRecord& record : store::TermRecords(ClassColumn(), StartDate, 20))
        rows.emplace_back(record.className.toStdString(), record.date.toString(Qt::ISODate).toStdString());

    for (auto _ : state) {
        const QString path = FreshDatabase(dir, state);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into 卫生 (班级, 日期) values (?, ?)", -1, &insert, nullptr);
        for (const auto& [className, date] : rows) {
            // SQLITE_STATIC makes SQLite use the text in place without copying it; rows outlives
            // the statement and is not changed while bound. The length is in bytes, not
            // characters.
            sqlite3_bind_text(insert, 1, className.data(), int(className.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, date.data(), int(date.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements.
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the reference insert failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * 14100);
}

} // namespace

BENCHMARK(BM_TermBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteReference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
