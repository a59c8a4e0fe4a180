// Prepares the demo working folder:
//   make_demo <demo folder> <path of build/sys.dat>
// Only what the folder lacks is made, so earlier work in it is never overwritten: the blank database
// sys.dat, sys.ini with a skin, a heading and a remark, the settings file data with a dozen classes
// and a twenty-week term around today, and sys.mdb built from those settings by the program's own
// term build, with sample scores for the days already past.
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/files/atomic_file.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "settings/settings_grid.h"
#include "store/database_files.h"
#include "store/inspection_record.h"
#include "store/term_build.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "make_demo: %s\n", message.toLocal8Bit().constData());
    return 1;
}

QStringList DemoClasses() {
    QStringList classes;
    for (const char* grade : {"初一", "初二", "初三"}) {
        for (int n = 1; n <= 4; ++n)
            classes << QStringLiteral("%1(%2)班").arg(QString::fromUtf8(grade)).arg(n);
    }
    return classes;
}

// The Monday fifteen weeks before this week's, so that today lies in week sixteen of twenty.
QDate DemoTermStart() {
    const QDate today = QDate::currentDate();
    return today.addDays(1 - today.dayOfWeek()).addDays(-15 * 7);
}

// The settings grid as the settings window keeps it in its file.
void FillSettings(grid::GridModel& settings) {
    using grid::CellType;
    using namespace settings_grid;
    WriteFixedCells(settings);
    const QStringList classes = DemoClasses();
    for (int i = 0; i < classes.size(); ++i)
        settings.SetCell(i + 1, ClassColumn, CellType::Text, classes[i]);
    settings.SetCell(1, StartDateColumn, CellType::Date, DemoTermStart());
    settings.SetCell(1, WeekCountColumn, CellType::Text, QStringLiteral("20"));
    for (int row = 1; row <= ByCurrentTimeRow; ++row)
        settings.SetCell(row, FlagColumn, CellType::Logical, false);
}

// A score from 8 to 10 in half points, mostly high, the same for the same class, day and item at
// every run.
QString SampleScore(const QString& className, const QDate& date, const QString& column) {
    static const char* scores[] = {"10", "10", "10", "9.5", "9.5", "9", "9", "8.5", "8"};
    // A checksum, not qHash: Qt seeds its string hash afresh in every process.
    const quint16 hash = qChecksum((className + date.toString(Qt::ISODate) + column).toUtf8());
    return QString::fromLatin1(scores[hash % (sizeof scores / sizeof scores[0])]);
}

// Scores every school day (Monday to Friday) of the term before today, with one update.
bool FillSampleScores(const QString& databasePath, const QDate& start, QString* error) {
    db::Connection connection;
    if (!connection.Open(databasePath, QString(), error))
        return false;
    db::RecordSet records(&connection);
    const QString sql = QStringLiteral("select * from 卫生 where 日期>=%1 and 日期<%2")
                            .arg(dates::SqlDateLiteral(start), dates::SqlDateLiteral(QDate::currentDate()));
    if (!records.Open(sql)) {
        *error = records.LastError();
        return false;
    }
    const QStringList columns = store::AllScoreColumns();
    for (; !records.IsEof(); records.Next()) {
        const QDate date = records.ReadDate(store::DateColumn);
        if (date.dayOfWeek() > 5)
            continue;
        const QString className = records.ReadText(store::ClassColumn);
        for (const QString& column : columns)
            records.WriteText(column, SampleScore(className, date, column));
    }
    if (!records.Update()) {
        *error = records.LastError();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return Fail(QStringLiteral("usage: make_demo <demo folder> <path of build/sys.dat>"));
    const QString folder = arguments[1];
    const QString builtTemplate = arguments[2];
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("cannot make the folder %1").arg(folder));
    const auto inFolder = [&folder](const QString& name) { return folder + QLatin1Char('/') + name; };
    QString error;

    const QString templatePath = store::TemplateFilePath(folder);
    if (!QFileInfo::exists(templatePath) && !files::CopyFileAtomically(builtTemplate, templatePath, &error))
        return Fail(QStringLiteral("cannot copy %1: %2").arg(builtTemplate, error));

    const QString iniPath = inFolder(QStringLiteral("sys.ini"));
    if (!QFileInfo::exists(iniPath)) {
        // Skin 2 is the light sky blue.
        if (!ini::WriteItem(iniPath, QStringLiteral("sys"), QStringLiteral("skin"), QStringLiteral("2"), &error) ||
            !ini::WriteItem(iniPath, QStringLiteral("sys"), QStringLiteral("标题"),
                            QStringLiteral("XX中学卫生检查评分系统"), &error) ||
            !ini::WriteItem(iniPath, QStringLiteral("sys"), QStringLiteral("备注"),
                            QStringLiteral("每天检查寝室、教室和卫生区，每项满分10分。"), &error))
            return Fail(QStringLiteral("cannot write %1: %2").arg(iniPath, error));
    }

    const QString settingsPath = inFolder(QStringLiteral("data"));
    grid::GridModel settings(settings_grid::InitialRowCount, settings_grid::ColumnCount);
    // Settings already in the folder are the ones the term is built from.
    if (!QFileInfo::exists(settingsPath) || !settings.LoadFromFile(settingsPath)) {
        FillSettings(settings);
        if (!QFileInfo::exists(settingsPath) && !settings.SaveToFile(settingsPath, &error))
            return Fail(QStringLiteral("cannot write %1: %2").arg(settingsPath, error));
    }

    const QString databasePath = store::DatabaseFilePath(folder);
    if (!QFileInfo::exists(databasePath)) {
        if (!store::CopyTemplateOverDatabase(templatePath, databasePath, &error))
            return Fail(QStringLiteral("cannot make %1: %2").arg(databasePath, error));
        const QDate start = settings_grid::TermStartDate(settings);
        if (!store::BuildTermRecords(databasePath, settings_grid::ClassColumnTexts(settings), start,
                                     settings_grid::WeekCountText(settings), &error) ||
            !FillSampleScores(databasePath, start, &error)) {
            // Gone again, so that the next run builds it afresh.
            QFile::remove(databasePath);
            return Fail(QStringLiteral("cannot build the term in %1: %2").arg(databasePath, error));
        }
    }
    return 0;
}
