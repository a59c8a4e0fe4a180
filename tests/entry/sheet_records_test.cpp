#include "entry/sheet_records.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/number_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <gtest/gtest.h>

namespace {

using sheet_records::ScoreText;

// Correctly rounded, unlike QString::toFloat, which goes through a double and refuses FLT_MAX's text.
float ReadFloat(const QString& text) {
    const QByteArray ascii = text.toLatin1();
    float value = -1;
    std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    return value;
}

TEST(SheetRecordsTest, ScoreTextIsTheShortestTextOfTheSinglePrecisionNumber) {
    const struct {
        double stored;
        const char* text;
    } cases[] = {
        {9.5, "9.5"},
        {9.3, "9.3"},
        {10, "10"},
        {0, "0"},
        {100, "100"},
        {-1.5, "-1.5"},
        // A double that only a float reads as 9.3, as a single-precision field hands it on.
        {9.300000190734863, "9.3"},
        {0.1, "0.1"},
        // Plain decimal text, never an exponent and never a signed zero.
        {100000, "100000"},
        {1000000, "1000000"},
        {0.0001, "0.0001"},
        {-0.0, "0"},
        {7.25, "7.25"},
        {-0.5, "-0.5"},
        // Numbers a float cannot hold exactly show as the float they are read into.
        {16777217, "16777216"},
        {1e11, "100000000000"},
        {3.4028234663852886e38, "340282350000000000000000000000000000000"},
        {1.401298464324817e-45, "0.000000000000000000000000000000000000000000001"},
    };
    for (const auto& c : cases) {
        const QString text = ScoreText(float(c.stored));
        EXPECT_EQ(text.toStdString(), c.text) << c.stored;
        EXPECT_EQ(ReadFloat(text), float(c.stored)) << "reads back as the number it shows";
        // What the sheet shows can be committed in place as it stands.
        const grid::NumberEntry entry = grid::ReadNumberEntry(text);
        EXPECT_TRUE(entry.Accepted()) << c.text;
        EXPECT_EQ(entry.text, text);
    }
}

TEST(SheetRecordsTest, QueryAndStoredTextAreAsTheSheetWritesThem) {
    EXPECT_EQ(sheet_records::SheetQuery(QStringLiteral("2023-9-4")),
              QStringLiteral("select * from 卫生 where 日期=#2023-9-4#"));
    EXPECT_EQ(sheet_records::StoredScoreText(QString()), QStringLiteral("0"));
    EXPECT_EQ(sheet_records::StoredScoreText(QStringLiteral("9.5")), QStringLiteral("9.5"));
}

TEST(SheetRecordsTest, MovedDateTextCrossesMonthsAndLeavesOtherTextsAlone) {
    EXPECT_EQ(sheet_records::MovedDateText(QStringLiteral("2012年2月29日"), 1), QStringLiteral("2012年3月1日"));
    EXPECT_EQ(sheet_records::MovedDateText(QStringLiteral("2011年1月1日"), -1), QStringLiteral("2010年12月31日"));
    EXPECT_EQ(sheet_records::MovedDateText(QStringLiteral("0000年0月0日"), 1), QStringLiteral("0000年0月0日"));
    EXPECT_EQ(sheet_records::MovedDateText(QString(), -1), QString());
}

// A sheet of an unknown area lays out the designed columns, but neither reads nor writes a score.
TEST(SheetRecordsTest, UnknownAreaTouchesNoScore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection connection;
    ASSERT_TRUE(connection.Open(path, QString()));
    ASSERT_TRUE(connection.Execute(QStringLiteral("insert into 卫生 (日期, 班级, 地面男, 地面教) values "
                                                  "('2023-09-04', '一班', 3, 4)")));

    const auto columns = sheet_columns::SheetColumns(QStringLiteral("操场"));
    grid::GridModel grid(1, sheet_columns::DesignedColumnCount);
    sheet_records::LayOutColumns(grid, columns);
    EXPECT_EQ(grid.ColumnCount(), 6);
    EXPECT_EQ(grid.CellText(0, 0), QStringLiteral(" 班  级"));

    db::RecordSet records(&connection);
    ASSERT_TRUE(records.Open(sheet_records::SheetQuery(QStringLiteral("2023-9-4"))));
    EXPECT_EQ(sheet_records::FillRows(records, grid, columns), QStringList{QStringLiteral("一班")});
    EXPECT_EQ(grid.CellText(1, 1), QString());
    ASSERT_TRUE(records.Open(sheet_records::SheetQuery(QStringLiteral("2023-9-4"))));
    EXPECT_TRUE(sheet_records::SaveRows(records, grid, columns));

    ASSERT_TRUE(records.Open(QStringLiteral("select * from 卫生")));
    EXPECT_EQ(records.ReadText(QStringLiteral("地面男")), QStringLiteral("3"));
    EXPECT_EQ(records.ReadText(QStringLiteral("地面教")), QStringLiteral("4"));
    EXPECT_TRUE(records.IsNull(QStringLiteral("纪男")));
}

} // namespace
