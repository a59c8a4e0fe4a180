/*
 * Tests grid::GridModel as a grid that the program fills through SetCell() and the user edits
 * through the Qt model interface. Both paths end in the same cells, but setData() converts by the
 * column's type, refuses header, protected and covered cells, and reports accepted changes through
 * UserEdited. Row, column, merge and cursor changes are checked for what they keep and drop. The
 * file tests save a filled grid as JSON: LoadFromFile() takes a file whole or leaves the grid as
 * it was, while ReadGridFile() hands over the readable part of a damaged one for SetFileContent().
 */
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using grid::Cell;
using grid::CellType;
using grid::GridFileReading;
using grid::ReadGridFile;
using grid::GridModel;

namespace {

// Every user edit the model reports, with the cell's text as it stood when the report came.
struct EditLog {
    // The lambda keeps the address of this log and has no context object that would disconnect it,
    // so the log must not be copied or moved, and the model must not report an edit after the log
    // is gone.
    explicit EditLog(GridModel& model) {
        QObject::connect(&model, &GridModel::UserEdited, [this, &model](int row, int column) {
            edits.push_back({row, column, model.CellText(row, column)});
        });
    }
    struct Edit {
        int row;
        int column;
        QString textSeen;
    };
    std::vector<Edit> edits;
};

// The settings grid as the settings window lays it out: texts, a date column and a logical column.
void FillSettingsGrid(GridModel& model) {
    // Expects a grid of 22 rows and at least 5 columns, since writes outside the grid are ignored;
    // InsertRow() below then adds row 22 for the last two cells.
    model.SetCell(0, 0, CellType::Text, "设置班级");
    model.SetColumnType(1, CellType::Date);
    model.SetColumnWidth(1, 80);
    model.SetCell(0, 1, CellType::Text, "起始日期");
    model.SetColumnType(4, CellType::Logical);
    for (int row = 1; row <= 20; ++row)
        model.SetCell(row, 3, CellType::Text, QString("第%1周").arg(row));
    model.SetCell(21, 3, CellType::Text, "按现行时间");
    model.SetCell(1, 0, CellType::Text, "高一(1)班");
    model.SetCell(1, 1, CellType::Date, QDate(2017, 9, 4));
    model.SetCell(1, 2, CellType::Text, "20");
    model.SetCell(2, 2, CellType::Text, "pbkdf2$abc");
    model.SetCell(3, 4, CellType::Logical, true);
    // A stored false is a Logical cell, which differs from an Empty one although both read as
    // false; the round trip checks that it survives.
    model.SetCell(4, 4, CellType::Logical, false);
    model.SetCell(21, 4, CellType::Logical, true);
    model.InsertRow();
    model.SetCell(22, 0, CellType::Text, "高三(9)班");
    // A Number cell in a column left at the type Text: a program write sets the type of the cell
    // by itself, apart from its column.
    model.SetCell(22, 2, CellType::Number, "9.5");
}

// Everything a file keeps, to compare two grids.
struct Snapshot {
    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells;
    std::vector<CellType> types;
    std::vector<int> widths;
    // Compares the members in turn, so a member added to Snapshot is compared as well, as long as
    // Take() fills it.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const GridModel& model) {
    Snapshot snapshot{model.RowCount(), model.ColumnCount(), {}, {}, {}};
    // The cells go into one flat list, row by row. The counts are kept beside it because a 2 by 3
    // and a 3 by 2 grid could give the same list.
    for (int row = 0; row < model.RowCount(); ++row)
        for (int column = 0; column < model.ColumnCount(); ++column)
            snapshot.cells.push_back(model.GetCell(row, column));
    for (int column = 0; column < model.ColumnCount(); ++column) {
        snapshot.types.push_back(model.ColumnType(column));
        snapshot.widths.push_back(model.ColumnWidth(column));
    }
    return snapshot;
}

QModelIndex At(const GridModel& model, int row, int column) { return model.index(row, column); }

} // namespace

TEST(GridModelRows, CountChangesKeepCellsAndDeleteMovesRowsUp) {
    GridModel model(5, 2);
    for (int row = 0; row < 5; ++row)
        model.SetCell(row, 0, CellType::Text, QString("r%1").arg(row));

    model.SetRowCount(7);
    EXPECT_EQ(model.RowCount(), 7);
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.CellText(4, 0), "r4");
    EXPECT_EQ(model.GetCell(6, 0).type, CellType::Empty);

    model.SetRowCount(5);
    model.InsertRow();
    EXPECT_EQ(model.RowCount(), 6);
    EXPECT_EQ(model.CellText(5, 0), "") << "a dropped row must not come back";

    // With r2 gone, r3 moves from row 3 to 2 and r4 from 4 to 3, and the six rows become five.
    model.DeleteRow(2);
    ASSERT_EQ(model.RowCount(), 5);
    EXPECT_EQ(model.CellText(1, 0), "r1");
    EXPECT_EQ(model.CellText(2, 0), "r3");
    EXPECT_EQ(model.CellText(3, 0), "r4");

    model.DeleteRow(-1);
    model.DeleteRow(5);
    EXPECT_EQ(model.RowCount(), 5);

    model.SetColumnCount(3);
    EXPECT_EQ(model.CellText(3, 0), "r4");
    EXPECT_EQ(model.ColumnType(2), CellType::Text);
}

TEST(GridModelRows, CurrentCellFollowsRowChanges) {
    // The grid starts with six rows; the three deletions below leave five, four and three, which
    // is why row 2 is the last one after them.
    GridModel model(6, 3);
    int changes = 0;
    QObject::connect(&model, &GridModel::CurrentCellChanged, [&] { ++changes; });

    model.SetCurrentCell(4, 1);
    EXPECT_EQ(changes, 1);
    model.DeleteRow(2); // a row above: the cursor stays on its row, which moved up
    EXPECT_EQ(model.CurrentRow(), 3);
    EXPECT_EQ(model.CurrentColumn(), 1);
    model.DeleteRow(4); // a row below: nothing moves
    EXPECT_EQ(model.CurrentRow(), 3);
    model.DeleteRow(3); // the current and last row: the cursor goes to the new last row
    EXPECT_EQ(model.CurrentRow(), 2);
    model.SetRowCount(2);
    EXPECT_EQ(model.CurrentRow(), 1);

    // Two rows are left, so row 5 does not exist and there is no current cell: both row and column
    // become -1, not just the one out of range.
    model.SetCurrentCell(5, 0);
    EXPECT_EQ(model.CurrentRow(), -1);
    EXPECT_EQ(model.CurrentColumn(), -1);
}

TEST(GridModelCells, ProgramWritesKeepTypeAndReadBack) {
    struct Case {
        CellType type;
        QVariant value;
        CellType storedType;
        QString text;
        bool logical;
        QDate date;
    };
    // The type asked for rules the result, not the look of the value. 2017年9月4日 written as Text
    // stays as it is, though CellDate() can still read a date from it, while 2008年2月29日 written as
    // Date turns into 2008-2-29, without leading zeros. A Date that cannot be read and an Empty
    // with a value both leave an Empty cell.
    const std::vector<Case> cases = {
        {CellType::Text, QString(" 班  级"), CellType::Text, " 班  级", false, {}},
        {CellType::Text, 9.5f, CellType::Text, "9.5", false, {}},
        {CellType::Number, 12.25, CellType::Number, "12.25", false, {}},
        {CellType::Text, QString("2017年9月4日"), CellType::Text, "2017年9月4日", false, QDate(2017, 9, 4)},
        {CellType::Date, QDate(2017, 9, 4), CellType::Date, "2017-9-4", false, QDate(2017, 9, 4)},
        {CellType::Date, QString("2008年2月29日"), CellType::Date, "2008-2-29", false, QDate(2008, 2, 29)},
        {CellType::Date, QString("not a date"), CellType::Empty, "", false, {}},
        {CellType::Logical, true, CellType::Logical, "1", true, {}},
        {CellType::Logical, false, CellType::Logical, "0", false, {}},
        {CellType::Empty, QString("ignored"), CellType::Empty, "", false, {}},
    };
    for (const Case& c : cases) {
        GridModel model(2, 2);
        // The earlier text shows that a write giving an Empty cell clears the old content and does
        // not merely skip the write.
        model.SetCell(1, 1, CellType::Text, "before");
        model.SetCell(1, 1, c.type, c.value);
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(model.GetCell(1, 1).type, c.storedType);
        EXPECT_EQ(model.CellText(1, 1), c.text);
        EXPECT_EQ(model.CellLogical(1, 1), c.logical);
        EXPECT_EQ(model.CellDate(1, 1), c.date);
    }

    GridModel model(2, 2);
    // In a grid of two rows, row 2 is one past the end. Writes outside have no effect, and reads
    // outside give an Empty cell or an empty text.
    model.SetCell(2, 0, CellType::Text, "outside");
    model.SetCell(0, -1, CellType::Text, "outside");
    EXPECT_EQ(model.GetCell(2, 0).type, CellType::Empty);
    EXPECT_EQ(model.CellText(-1, 0), "");
}

// A number may have a sign, spaces around it and a point with digits on just one side: 9. gives 9
// and -.5 gives -0.5. A comma, an exponent or a space inside is refused. Empty input clears a
// number cell and counts as an accepted edit. The logical column takes its value through
// CheckStateRole, and the text column refuses that role.
TEST(GridModelEdits, UserValuesAreTypedByColumn) {
    struct Case {
        int column;
        int role;
        QVariant value;
        bool accepted;
        CellType storedType;
        QString text;
    };
    // Columns: 0 text, 1 number, 2 date, 3 logical.
    const std::vector<Case> cases = {
        {0, Qt::EditRole, QString("一班"), true, CellType::Text, "一班"},
        {1, Qt::EditRole, QString("9.5"), true, CellType::Number, "9.5"},
        {1, Qt::EditRole, QString("-3"), true, CellType::Number, "-3"},
        {1, Qt::EditRole, QString("abc"), false, CellType::Text, "old"},
        {1, Qt::EditRole, QString("9."), true, CellType::Number, "9"},
        {1, Qt::EditRole, QString("-.5"), true, CellType::Number, "-0.5"},
        {1, Qt::EditRole, QString("1,5"), false, CellType::Text, "old"},
        {1, Qt::EditRole, QString("1e5"), false, CellType::Text, "old"},
        {1, Qt::EditRole, QString(" 9 "), true, CellType::Number, "9"},
        {1, Qt::EditRole, QString("9 5"), false, CellType::Text, "old"},
        {1, Qt::EditRole, QString(""), true, CellType::Empty, ""},
        {1, Qt::EditRole, QVariant(), true, CellType::Empty, ""},
        {2, Qt::EditRole, QDate(2023, 9, 4), true, CellType::Date, "2023-9-4"},
        {2, Qt::EditRole, QString("2023-9-4"), true, CellType::Date, "2023-9-4"},
        {2, Qt::EditRole, QString("soon"), false, CellType::Text, "old"},
        {3, Qt::CheckStateRole, int(Qt::Checked), true, CellType::Logical, "1"},
        {3, Qt::CheckStateRole, int(Qt::Unchecked), true, CellType::Logical, "0"},
        {0, Qt::CheckStateRole, int(Qt::Checked), false, CellType::Text, "old"},
        {0, Qt::DisplayRole, QString("x"), false, CellType::Text, "old"},
    };
    for (const Case& c : cases) {
        GridModel model(3, 4);
        model.SetColumnType(1, CellType::Number);
        model.SetColumnType(2, CellType::Date);
        model.SetColumnType(3, CellType::Logical);
        // Written as Text whatever the column's type, so a refusal shows twice: the text is still
        // old and the type still Text.
        model.SetCell(1, c.column, CellType::Text, "old");
        EditLog log(model);
        SCOPED_TRACE(QString("column %1 value %2").arg(c.column).arg(c.value.toString()).toStdString());

        EXPECT_EQ(model.setData(At(model, 1, c.column), c.value, c.role), c.accepted);
        EXPECT_EQ(model.GetCell(1, c.column).type, c.storedType);
        EXPECT_EQ(model.CellText(1, c.column), c.text);
        if (c.accepted) {
            ASSERT_EQ(log.edits.size(), 1u);
            EXPECT_EQ(log.edits[0].row, 1);
            EXPECT_EQ(log.edits[0].column, c.column);
            EXPECT_EQ(log.edits[0].textSeen, c.text) << "the report must come after the change";
        } else {
            EXPECT_TRUE(log.edits.empty());
        }
    }
}

TEST(GridModelEdits, HeaderProtectedAndCoveredCellsRefuseTheUser) {
    GridModel model(4, 4);
    model.SetColumnType(3, CellType::Logical);
    model.SetProtected(1, 3, 3, 3, true);
    model.SetProtected(3, 3, 3, 3, false); // a later range wins where they overlap
    // Row 2 is merged over columns 0 to 2. Cell (2,0) stands for the merge and stays editable;
    // (2,1) and (2,2) are covered by it and refuse edits.
    model.Merge(2, 0, 2, 2);
    EditLog log(model);

    EXPECT_FALSE(model.setData(At(model, 0, 0), "header", Qt::EditRole));
    EXPECT_FALSE(model.setData(At(model, 1, 3), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(At(model, 2, 1), "hidden", Qt::EditRole));
    EXPECT_TRUE(log.edits.empty());
    EXPECT_FALSE(model.CellLogical(1, 3));

    EXPECT_TRUE(model.IsProtected(2, 3));
    EXPECT_FALSE(model.IsProtected(3, 3));
    // The flags must agree with what setData() refuses, so that a view does not open an editor or
    // offer a check box whose result would be thrown away.
    EXPECT_FALSE(model.flags(At(model, 0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(At(model, 1, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(At(model, 3, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(At(model, 2, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(At(model, 2, 0)) & Qt::ItemIsEditable);

    EXPECT_TRUE(model.setData(At(model, 2, 0), "merged", Qt::EditRole));
    EXPECT_TRUE(model.setData(At(model, 3, 3), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(log.edits.size(), 2u);
}

TEST(GridModelEdits, OnlyChangesThatTheUserMakesAreReported) {
    GridModel model(3, 2);
    model.SetColumnType(1, CellType::Number);
    EditLog log(model);
    int dataChanges = 0;
    int headerChanges = 0;
    QObject::connect(&model, &GridModel::dataChanged, [&] { ++dataChanges; });
    QObject::connect(&model, &GridModel::headerDataChanged, [&] { ++headerChanges; });

    // Row 0 feeds the column headers, so this write counts for both signals. It gives the one
    // header change, and together with the SetCell() and ClearCell() below the three data changes;
    // the row and column changes add none.
    model.SetCell(0, 0, CellType::Text, "班级");
    model.SetCell(1, 1, CellType::Text, "8");
    model.ClearCell(1, 1);
    model.SetRowCount(5);
    model.InsertRow();
    model.DeleteRow(4);
    model.SetColumnCount(3);
    EXPECT_TRUE(log.edits.empty());
    EXPECT_EQ(dataChanges, 3) << "the view still hears of program writes";
    EXPECT_EQ(headerChanges, 1);

    ASSERT_TRUE(model.setData(At(model, 1, 1), "7", Qt::EditRole));
    ASSERT_TRUE(model.setData(At(model, 1, 1), "7", Qt::EditRole)); // the same value again changes nothing
    EXPECT_EQ(log.edits.size(), 1u);
}

TEST(GridModelSettings, WidthsAlignmentsAndStyles) {
    GridModel model(3, 6);
    model.SetDefaultColumnWidth(60);
    model.SetColumnWidth(4, 150);
    EXPECT_EQ(model.ColumnWidth(0), 60);
    EXPECT_EQ(model.ColumnWidth(4), 150);
    // A width of 0 takes back the column's own width, so the default of 60 applies again.
    model.SetColumnWidth(4, 0);
    EXPECT_EQ(model.ColumnWidth(4), 60);

    model.SetColumnAlignment(1, 1);
    EXPECT_EQ(model.CellAlignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.CellAlignment(1, 0), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.data(At(model, 1, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    model.Merge(2, 0, 2, 5);
    model.SetRangeAlignment(2, 0, 2, 0, 9);
    model.SetRangeStyle(2, 0, 2, 0, 3);
    EXPECT_EQ(model.CellAlignment(2, 0), Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(model.CellStyle(2, 0), 3);
    EXPECT_EQ(model.CellStyle(1, 0), 0);
    ASSERT_EQ(model.MergedRanges().size(), 1);
    EXPECT_TRUE(model.MergedRangeAt(2, 5).has_value());
    EXPECT_FALSE(model.MergedRangeAt(1, 5).has_value());

    // The old merge of columns 0 to 5 is dropped whole rather than cut down to the part outside
    // columns 3 and 4, so one range remains.
    model.Merge(2, 3, 2, 4); // replaces the merge it overlaps
    ASSERT_EQ(model.MergedRanges().size(), 1);
    EXPECT_EQ(model.MergedRanges()[0].firstColumn, 3);
    // The merge lies in row 2, which goes when two rows are left; a merge kept past the grid's end
    // would cover cells that do not exist.
    model.SetRowCount(2);
    EXPECT_TRUE(model.MergedRanges().isEmpty());

    model.SetPageSetting(5, 180);
    // The second argument is what an unset entry gives: entry 5 was set to 180 and ignores the 0,
    // while entry 3 was not set and gives 77.
    EXPECT_EQ(model.PageSetting(5, 0), 180);
    EXPECT_EQ(model.PageSetting(3, 77), 77);
}

TEST(GridModelDisplay, LogicalCellsShowCheckStateAndHeaderRowFeedsHeader) {
    GridModel model(3, 2);
    model.SetColumnType(1, CellType::Logical);
    model.SetCell(0, 1, CellType::Text, "是否禁用");
    model.SetCell(1, 1, CellType::Logical, true);

    EXPECT_EQ(model.data(At(model, 1, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(At(model, 2, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked)) << "empty reads as false";
    // A check box cell gives no display text, though CellText() would return 1; otherwise a view
    // would paint the digit beside the box.
    EXPECT_FALSE(model.data(At(model, 1, 1), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(At(model, 0, 1), Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "是否禁用");
}

class GridModelFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Saves a real grid and parses the result, so the bad files are built from what SaveToFile()
    // writes.
    QJsonObject SavedSettingsGrid() {
        GridModel model(22, 5);
        FillSettingsGrid(model);
        EXPECT_TRUE(model.SaveToFile(Path("good")));
        QFile file(Path("good"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QTemporaryDir m_dir;
};

TEST_F(GridModelFile, RoundTripGivesTheSameGrid) {
    GridModel saved(22, 5);
    FillSettingsGrid(saved);
    QString error;
    ASSERT_TRUE(saved.SaveToFile(Path("data"), &error)) << error.toStdString();

    // The size differs from the saved grid's, so loading has to replace rows, columns, types and
    // widths, not just fill the cells that happen to fit.
    GridModel loaded(3, 2);
    EditLog log(loaded);
    ASSERT_TRUE(loaded.LoadFromFile(Path("data"), &error)) << error.toStdString();
    EXPECT_TRUE(Take(loaded) == Take(saved));
    EXPECT_EQ(loaded.RowCount(), 23);
    EXPECT_EQ(loaded.CellDate(1, 1), QDate(2017, 9, 4));
    EXPECT_EQ(loaded.GetCell(2, 2).type, CellType::Text);
    EXPECT_EQ(loaded.CellText(2, 2), "pbkdf2$abc");
    EXPECT_TRUE(loaded.CellLogical(21, 4));
    EXPECT_EQ(loaded.GetCell(4, 4).type, CellType::Logical);
    EXPECT_EQ(loaded.CellText(22, 0), "高三(9)班");
    EXPECT_EQ(loaded.ColumnWidth(1), 80);
    EXPECT_TRUE(log.edits.empty()) << "a load is no user edit";

    QFile file(Path("data"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"format\":\"hygiene-grid\""));
    EXPECT_TRUE(bytes.contains(QString("按现行时间").toUtf8())) << "UTF-8 text, not escapes";
}

TEST_F(GridModelFile, BadFilesAreRefusedByALoadAndReadAsFarAsTheyCanBe) {
    const QJsonObject good = SavedSettingsGrid();
    const auto edited = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject root = good;
        change(root);
        return QJsonDocument(root).toJson();
    };
    const auto withCell = [&](const QJsonObject& cell) {
        return edited([&](QJsonObject& root) {
            // toArray() gives copies, so the changed row has to go back into rows and rows back
            // into root, or the edit would be lost. The cell replaced is (1,1), the start date.
            QJsonArray rows = root["cells"].toArray();
            QJsonArray row = rows[1].toArray();
            row[1] = cell;
            rows[1] = row;
            root["cells"] = rows;
        });
    };
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"empty", ""},
        {"not json", "设置班级\t起始日期"},
        {"json array", "[1, 2, 3]"},
        {"no marker", edited([](QJsonObject& root) { root.remove("format"); })},
        {"foreign marker", edited([](QJsonObject& root) { root["format"] = "eGrid"; })},
        {"newer version", edited([](QJsonObject& root) { root["version"] = 2; })},
        {"version as text", edited([](QJsonObject& root) { root["version"] = "1"; })},
        {"negative rows", edited([](QJsonObject& root) { root["rows"] = -1; })},
        {"fractional rows", edited([](QJsonObject& root) { root["rows"] = 22.5; })},
        {"huge counts", edited([](QJsonObject& root) {
             // These counts claim 100 million cells while the file holds 23 rows of 5. The reading
             // must still come back as Damaged with the cells that are there.
             root["rows"] = 100000;
             root["columns"] = 1000;
         })},
        {"rows beyond cells", edited([](QJsonObject& root) { root["rows"] = 24; })},
        {"columns beyond cells", edited([](QJsonObject& root) { root["columns"] = 6; })},
        {"short row", edited([](QJsonObject& root) {
             // Row 3 loses its last cell, (3,4), and the rows after it must keep their places.
             QJsonArray rows = root["cells"].toArray();
             QJsonArray row = rows[3].toArray();
             row.removeLast();
             rows[3] = row;
             root["cells"] = rows;
         })},
        {"column types missing", edited([](QJsonObject& root) { root.remove("columnTypes"); })},
        {"unknown column type", edited([](QJsonObject& root) {
             QJsonArray types = root["columnTypes"].toArray();
             types[0] = 4;
             root["columnTypes"] = types;
         })},
        {"unknown cell type", withCell({{"type", 4}, {"value", "x"}})},
        {"impossible date", withCell({{"type", 3}, {"value", "2017-13-45"}})},
        {"logical as text", withCell({{"type", 5}, {"value", "yes"}})},
        {"text as number", withCell({{"type", 1}, {"value", 5}})},
        {"empty with value", withCell({{"type", 0}, {"value", "x"}})},
        {"cell not object", withCell({})},
    };

    // Read in part, the others not at all; a part read keeps every readable cell in its place.
    const QStringList notReadable = {"empty",          "not json",      "json array",      "no marker",
                                     "foreign marker", "newer version", "version as text"};
    // Those that spoil cell (1,1), the start date, alone.
    const QStringList spoiltStartDate = {"unknown cell type", "impossible date",  "logical as text",
                                         "text as number",    "empty with value", "cell not object"};
    GridModel model(22, 5);
    FillSettingsGrid(model);
    // The cursor is not part of the snapshot, so the current row is checked by itself after the
    // refused loads.
    model.SetCurrentCell(3, 0);
    const Snapshot before = Take(model);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Write("bad", bytes);
        QString error;
        EXPECT_FALSE(model.LoadFromFile(Path("bad"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(Take(model) == before);

        const GridFileReading reading = ReadGridFile(Path("bad"));
        EXPECT_FALSE(reading.problem.isEmpty());
        if (notReadable.contains(QString::fromUtf8(name))) {
            EXPECT_EQ(reading.state, GridFileReading::State::NotReadable);
            EXPECT_FALSE(reading.content.has_value());
            // There is no content to look at; going on would dereference an empty optional.
            continue;
        }
        ASSERT_EQ(reading.state, GridFileReading::State::Damaged);
        GridModel partly(1, 1);
        partly.SetFileContent(*reading.content);
        // The cells checked lie in the last row, in a middle column and in the logical column.
        // Finding them in place shows that a spoilt part did not shift the others.
        EXPECT_EQ(partly.CellText(22, 0), "高三(9)班");
        EXPECT_EQ(partly.CellText(2, 2), "pbkdf2$abc");
        EXPECT_TRUE(partly.CellLogical(21, 4));
        const bool startDateSpoilt = spoiltStartDate.contains(QString::fromUtf8(name));
        // A start date that cannot be read gives an invalid QDate, not a guess; in the other cases
        // the date must have come through.
        EXPECT_EQ(partly.CellDate(1, 1), startDateSpoilt ? QDate() : QDate(2017, 9, 4));
    }
    EXPECT_FALSE(model.LoadFromFile(Path("missing")));
    EXPECT_FALSE(model.LoadFromFile(m_dir.path())) << "a folder is not a file";
    EXPECT_TRUE(Take(model) == before);
    EXPECT_EQ(model.CurrentRow(), 3);

    // The unchanged file still loads: the cases above fail for their change alone.
    Write("bad", QJsonDocument(good).toJson());
    EXPECT_TRUE(model.LoadFromFile(Path("bad")));
}

TEST_F(GridModelFile, SaveIntoMissingFolderFailsWithReason) {
    GridModel model(2, 2);
    QString error;
    // Saving does not create the folders on the way to the file; it fails and gives the reason.
    EXPECT_FALSE(model.SaveToFile(Path("no/such/folder/data"), &error));
    EXPECT_FALSE(error.isEmpty());
}
