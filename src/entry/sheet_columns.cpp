/*
 * Turns an area text into the sheet's column list, the class first and then one score column per
 * header. Headers and database fields come from two separate lists joined by position, so their
 * orders must agree.
 */
#include "entry/sheet_columns.h"

#include "store/inspection_record.h"

namespace sheet_columns {

namespace {

constexpr int WideHeaderWidth = 150;

QStringList HeadersOf(const QString& area) {
    const QStringList common = {QStringLiteral(" 班  级"), QStringLiteral(" 地  面"), QStringLiteral(" 走  郎")};
    if (area == store::BoysDormitoryArea || area == store::GirlsDormitoryArea)
        return common + QStringList{QStringLiteral("被子被面"), QStringLiteral(" 盆、鞋、牙具、包摆放"),
                                    QStringLiteral("门窗墙壁")};
    if (area == store::ClassroomArea)
        return common + QStringList{QStringLiteral(" 天花板 "), QStringLiteral(" 门  窗 "), QStringLiteral("桌凳整齐 "),
                                    QStringLiteral(" 卫生区 ")};
    return common + QStringList{QString(), QString(), QString()};
}

} // namespace

QVector<SheetColumn> SheetColumns(const QString& area) {
    const QStringList headers = HeadersOf(area);
    const QStringList fields = store::ScoreColumns(area);
    const bool dormitory = area == store::BoysDormitoryArea || area == store::GirlsDormitoryArea;

    QVector<SheetColumn> columns;
    columns.append({headers[0], store::ClassColumn, DefaultColumnWidth, grid::CellType::Text, false});
    for (int column = 1; column < headers.size(); ++column) {
        // Column 0 is the class, so column 4 takes fields[3]. Past the end of the list value()
        // gives an empty field, which the load shows blank and the save skips.
        SheetColumn score{headers[column], fields.value(column - 1), DefaultColumnWidth, grid::CellType::Number, false};
        // Only the dormitories have the long header in column 4; the classroom area's column 4
        // keeps the default width.
        if (dormitory && column == 4) {
            score.width = WideHeaderWidth;
            score.headerRangeFlag = true;
        }
        columns.append(score);
    }
    return columns;
}

} // namespace sheet_columns
