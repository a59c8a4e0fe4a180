/*
 * Turns a grid's content into compact JSON and back. Encoding writes the content as given, without
 * checks. Decoding goes from the outside in: format and version, then the counts, the column
 * settings and at last each cell. It gives up at the first mismatch with a reason, and later steps
 * rely on the earlier ones, above all on the counts being within bounds.
 */
#include "platform/grid/grid_file.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace grid {

namespace {

const QString kFormatMarker = QStringLiteral("hygiene-grid");
constexpr int kFormatVersion = 1;

bool Fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

// A JSON number that is a whole number within [low, high].
std::optional<qint64> WholeNumber(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2.5 is refused because its floor is 2, while 3.0 passes. The range is tested before the
    // cast, as converting a double that does not fit into qint64 is undefined.
    if (std::floor(number) != number || number < double(low) || number > double(high))
        return std::nullopt;
    return qint64(number);
}

// Maps by an explicit list because the numbers have a gap: 4 lies within the range but is refused.
// EncodeCell writes the enum's own values, so these cases must stay equal to them or old files
// change their meaning.
std::optional<CellType> TypeFromNumber(const QJsonValue& value) {
    const auto number = WholeNumber(value, 0, 5);
    if (!number)
        return std::nullopt;
    switch (*number) {
    case 0:
        return CellType::Empty;
    case 1:
        return CellType::Text;
    case 2:
        return CellType::Number;
    case 3:
        return CellType::Date;
    case 5:
        return CellType::Logical;
    default:
        return std::nullopt;
    }
}

QJsonObject EncodeCell(const Cell& cell) {
    QJsonObject object{{"type", int(cell.type)}};
    switch (cell.type) {
    case CellType::Empty:
        break;
    case CellType::Text:
    // Numbers are stored as strings too, so a value held as the text 0.10 comes back with the same
    // digits and not as 0.1. A decoded Number cell therefore holds a string.
    case CellType::Number:
        object.insert("value", cell.value.toString());
        break;
    case CellType::Date:
        object.insert("value", cell.value.toDate().toString(Qt::ISODate));
        break;
    case CellType::Logical:
        object.insert("value", cell.value.toBool());
        break;
    }
    return object;
}

std::optional<Cell> DecodeCell(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto type = TypeFromNumber(object.value("type"));
    if (!type)
        return std::nullopt;
    const QJsonValue value = object.value("value");
    switch (*type) {
    case CellType::Empty:
        // An empty cell may leave out its value or have null; anything else, even an empty string,
        // is refused as contradictory.
        if (!value.isUndefined() && !value.isNull())
            return std::nullopt;
        return Cell{};
    case CellType::Text:
    case CellType::Number:
        if (!value.isString())
            return std::nullopt;
        return Cell{*type, value.toString()};
    case CellType::Date: {
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        // toString gives an empty text for a value that is not a string, so the parse above can
        // run before the kind is checked.
        if (!value.isString() || !date.isValid())
            return std::nullopt;
        return Cell{*type, date};
    }
    case CellType::Logical:
        if (!value.isBool())
            return std::nullopt;
        return Cell{*type, value.toBool()};
    }
    return std::nullopt;
}

} // namespace

// The cells must really be rows x columns, and both column lists must have one entry per column;
// otherwise DecodeGridFile refuses the result.
QByteArray EncodeGridFile(const GridFileContent& content) {
    QJsonArray types;
    for (CellType type : content.columnTypes)
        types.append(int(type));
    QJsonArray widths;
    for (int width : content.columnWidths)
        widths.append(width);
    QJsonArray rows;
    for (const QVector<Cell>& row : content.cells) {
        QJsonArray cells;
        for (const Cell& cell : row)
            cells.append(EncodeCell(cell));
        rows.append(cells);
    }
    // QJsonObject sorts its keys, so the order in the file is alphabetical and not the order
    // written here.
    const QJsonObject root{
        {"format", kFormatMarker}, {"version", kFormatVersion}, {"rows", content.rows}, {"columns", content.columns},
        {"columnTypes", types},    {"columnWidths", widths},    {"cells", rows}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<GridFileContent> DecodeGridFile(const QByteArray& bytes, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (document.isNull()) {
        Fail(error, QStringLiteral("not a grid file: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A document that is an array yields an empty root object, and so fails here as well.
    if (!document.isObject() || root.value("format").toString() != kFormatMarker) {
        Fail(error, QStringLiteral("not a grid file"));
        return std::nullopt;
    }
    // An empty optional is unequal to any number, so a version that is missing, fractional or not
    // a number is refused along with a wrong one.
    if (WholeNumber(root.value("version"), 0, 1 << 30) != kFormatVersion) {
        Fail(error, QStringLiteral("unsupported grid file version"));
        return std::nullopt;
    }
    const auto rows = WholeNumber(root.value("rows"), 0, kMaxFileRows);
    const auto columns = WholeNumber(root.value("columns"), 0, kMaxFileColumns);
    // Each count can be fine while the product is not: 3000 x 1000 is 3000000 cells, above the
    // limit of 2000000. The product is computed in 64 bits from bounded counts, so it cannot
    // overflow.
    if (!rows || !columns || *rows * *columns > kMaxFileCells) {
        Fail(error, QStringLiteral("bad row or column count"));
        return std::nullopt;
    }

    GridFileContent content;
    content.rows = int(*rows);
    content.columns = int(*columns);

    const QJsonArray types = root.value("columnTypes").toArray();
    const QJsonArray widths = root.value("columnWidths").toArray();
    if (types.size() != content.columns || widths.size() != content.columns) {
        Fail(error, QStringLiteral("bad column settings"));
        return std::nullopt;
    }
    for (int column = 0; column < content.columns; ++column) {
        const auto type = TypeFromNumber(types.at(column));
        const auto width = WholeNumber(widths.at(column), 0, 100000);
        if (!type || !width) {
            Fail(error, QStringLiteral("bad settings of column %1").arg(column));
            return std::nullopt;
        }
        content.columnTypes.append(*type);
        content.columnWidths.append(int(*width));
    }

    const QJsonValue cellsValue = root.value("cells");
    const QJsonArray rowArrays = cellsValue.toArray();
    // The array test matters when rows is 0: toArray gives an empty array for any other kind of
    // value, and its size would match.
    if (!cellsValue.isArray() || rowArrays.size() != content.rows) {
        Fail(error, QStringLiteral("row count does not match the cells"));
        return std::nullopt;
    }
    content.cells.reserve(content.rows);
    for (int row = 0; row < content.rows; ++row) {
        const QJsonValue rowValue = rowArrays.at(row);
        const QJsonArray cellArray = rowValue.toArray();
        // The same holds for a row when columns is 0.
        if (!rowValue.isArray() || cellArray.size() != content.columns) {
            Fail(error, QStringLiteral("column count does not match the cells of row %1").arg(row));
            return std::nullopt;
        }
        QVector<Cell> cells;
        cells.reserve(content.columns);
        for (int column = 0; column < content.columns; ++column) {
            const auto cell = DecodeCell(cellArray.at(column));
            if (!cell) {
                // Row and column count from 0, so (0,0) is the first cell.
                Fail(error, QStringLiteral("bad cell (%1,%2)").arg(row).arg(column));
                return std::nullopt;
            }
            cells.append(*cell);
        }
        content.cells.append(cells);
    }
    // Reached only when every check has passed; a partly filled content is never handed out.
    return content;
}

} // namespace grid
