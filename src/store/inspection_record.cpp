/*
 * Holds the column names of a record and derives the longer lists from the per-area ones, so a
 * column added in ScoreColumns reaches AllScoreColumns and RecordColumns too. AreaSumExpressions
 * writes its columns out separately and must be kept in step.
 */
#include "store/inspection_record.h"

namespace store {

QStringList InspectionAreas() { return {BoysDormitoryArea, GirlsDormitoryArea, ClassroomArea}; }

QStringList ScoreColumns(const QString& area) {
    if (area == BoysDormitoryArea)
        return {QStringLiteral("地面男"), QStringLiteral("走廊男"), QStringLiteral("被子男"), QStringLiteral("盆鞋男"),
                QStringLiteral("纪男")};
    if (area == GirlsDormitoryArea)
        return {QStringLiteral("地面女"), QStringLiteral("走廊女"), QStringLiteral("被子女"), QStringLiteral("盆鞋女"),
                QStringLiteral("纪女")};
    // These six columns feed two of the four area sums: the first five are added together, 卫生区
    // stands alone.
    if (area == ClassroomArea)
        return {QStringLiteral("地面教"), QStringLiteral("走廊教"), QStringLiteral("天花板"),
                QStringLiteral("门窗"),   QStringLiteral("桌凳"),   QStringLiteral("卫生区")};
    return {};
}

QStringList AllScoreColumns() {
    QStringList columns;
    for (const QString& area : InspectionAreas())
        columns << ScoreColumns(area);
    return columns;
}

// That makes 2 + 5 + 5 + 6 = 18 names.
QStringList RecordColumns() { return QStringList{DateColumn, ClassColumn} + AllScoreColumns(); }

QString DatabaseFilePath(const QString& dataDirectory) { return dataDirectory + QLatin1Char('/') + DatabaseFileName; }

QString TemplateFilePath(const QString& dataDirectory) { return dataDirectory + QLatin1Char('/') + TemplateFileName; }

} // namespace store
