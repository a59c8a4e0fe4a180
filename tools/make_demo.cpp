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
#include "store/database_files.h"
#include "store/inspection_record.h"
#include "store/term_build.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

constexpr int SettingsRows = 22;
constexpr int SettingsColumns = 5;
constexpr int WeekRows = 20;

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
    const char* headers[] = {"设置班级", "起始日期", "设置周数", "周别", "是否禁用"};
    for (int column = 0; column < SettingsColumns; ++column)
        settings.SetCell(0, column, CellType::Text, QString::fromUtf8(headers[column]));
    settings.SetColumnType(1, CellType::Date);
    settings.SetColumnType(4, CellType::Logical);

    const QStringList classes = DemoClasses();
    for (int i = 0; i < classes.size(); ++i)
        settings.SetCell(i + 1, 0, CellType::Text, classes[i]);
    settings.SetCell(1, 1, CellType::Date, DemoTermStart());
    settings.SetCell(1, 2, CellType::Text, QStringLiteral("20"));
    for (int week = 1; week <= WeekRows; ++week)
        settings.SetCell(week, 3, CellType::Text, QStringLiteral("第%1周").arg(dates::ChineseNumerals(week)));
    settings.SetCell(WeekRows + 1, 3, CellType::Text, QStringLiteral("按现行时间"));
    for (int row = 1; row <= WeekRows + 1; ++row)
        settings.SetCell(row, 4, CellType::Logical, false);
}

// A score from 8 to 10 in half points, mostly high, the same for the same class, day and item at
// every run.
QString SampleScore(const QString& className, const QDate& date, const QString& column) {
    static const char* scores[] = {"10", "10", "10", "9.5", "9.5", "9", "9", "8.5", "8"};
    const size_t hash = qHash(className + date.toString(Qt::ISODate) + column, 2017u);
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
    grid::GridModel settings(SettingsRows, SettingsColumns);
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
        QStringList classColumn;
        for (int row = 1; row < settings.RowCount(); ++row)
            classColumn << settings.CellText(row, 0);
        const QDate start = settings.CellDate(1, 1);
        if (!store::BuildTermRecords(databasePath, classColumn, start, settings.CellText(1, 2), &error) ||
            !FillSampleScores(databasePath, start, &error)) {
            // Gone again, so that the next run builds it afresh.
            QFile::remove(databasePath);
            return Fail(QStringLiteral("cannot build the term in %1: %2").arg(databasePath, error));
        }
    }
    return 0;
}
