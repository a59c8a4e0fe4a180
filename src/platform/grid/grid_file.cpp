/*
 * Converts a grid's content to compact JSON and reads it back, keeping as much of a damaged file
 * as possible. ReadGridFile deals with the file system and hands the bytes to DecodeGridFile,
 * which checks them from the outside in: encoding, JSON, format, version, counts, then column
 * settings and cells. The small decoders return nullopt for a value they cannot use;
 * DecodeGridFile puts a default in its place and counts it. Those counts decide between Whole and
 * Damaged, while a failure in the outer checks ends in NotReadable without content.
 */
#include "platform/grid/grid_file.h"

#include "platform/files/atomic_file.h"
#include "platform/text/system_words.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grid {

namespace {

// Written by EncodeGridFile and compared by DecodeGridFile; with another text here, existing files
// would be refused.
const QString kFormatMarker = QStringLiteral("hygiene-grid");
// DecodeGridFile accepts exactly this version, so raising it also refuses the files already
// written unless reading the older version is added.
constexpr int kFormatVersion = 1;

// A JSON number that is a whole number within [low, high].
std::optional<qint64> WholeNumber(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 3.0 passes as 3 and 2.5 is refused. The range is tested on the double, before the cast,
    // because casting a double outside qint64's range is undefined.
    if (std::floor(number) != number || number < double(low) || number > double(high))
        return std::nullopt;
    return qint64(number);
}

// EncodeCell and EncodeGridFile write the enum's own values, so these cases must stay in step with
// CellType. 4 lies inside the range but has no case and is refused just as 6 is.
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

// An empty cell gets no "value" at all, and DecodeCell treats a real value there as an error.
QJsonObject EncodeCell(const Cell& cell) {
    QJsonObject object{{"type", int(cell.type)}};
    switch (cell.type) {
    case CellType::Empty:
        break;
    case CellType::Text:
    case CellType::Number:
        // Numbers are stored as text too, so their digits do not pass through a JSON double.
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

// The value must have the JSON kind that its type calls for; nothing is converted. The caller
// turns nullopt into an empty cell and counts it.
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
        if (!value.isUndefined() && !value.isNull())
            return std::nullopt;
        return Cell{};
    case CellType::Text:
    case CellType::Number:
        if (!value.isString())
            return std::nullopt;
        // Whether a Number cell's text really is a number is not checked here.
        return Cell{*type, value.toString()};
    case CellType::Date: {
        // A value that is not a string gives an empty text and so an invalid date; both lead to
        // nullopt.
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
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

// The counts are written as given, not taken from the cells. If they disagree with the cell
// arrays, the file reads back as Damaged.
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
    const QJsonObject root{
        {"format", kFormatMarker}, {"version", kFormatVersion}, {"rows", content.rows}, {"columns", content.columns},
        {"columnTypes", types},    {"columnWidths", widths},    {"cells", rows}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

namespace {

// Leaves content unset, so callers must look at the state before using it.
GridFileReading NotReadable(const QString& problem) {
    GridFileReading reading;
    reading.state = GridFileReading::State::NotReadable;
    reading.problem = problem;
    return reading;
}

// The bytes without the blanks and NUL bytes that follow the content.
QByteArray WithoutTrailingFill(const QByteArray& bytes) {
    // The JSON parser reports NUL bytes after the closing brace as an error, which would make an
    // otherwise whole file unreadable. Input made of fill alone becomes empty and then fails to
    // parse.
    qsizetype end = bytes.size();
    while (end > 0) {
        const char c = bytes[end - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            break;
        --end;
    }
    return bytes.left(end);
}

// Counts within the limits, from the file's own numbers or, where those cannot be used, from its cells.
bool GridCounts(const QJsonObject& root, const QJsonArray& rowArrays, int* rows, int* columns, bool* guessed) {
    // Both numbers must be usable and their product within the limit: 3000 x 1000 passes each
    // single limit, but its 3000000 cells exceed 2000000, so the cells are measured instead. The
    // product is computed in 64 bits.
    const auto declaredRows = WholeNumber(root.value("rows"), 0, kMaxFileRows);
    const auto declaredColumns = WholeNumber(root.value("columns"), 0, kMaxFileColumns);
    if (declaredRows && declaredColumns && *declaredRows * *declaredColumns <= kMaxFileCells) {
        *rows = int(*declaredRows);
        *columns = int(*declaredColumns);
        *guessed = false;
        return true;
    }
    // The longest row sets the column count, so no cell is cut off; an entry that is not an array
    // counts as width 0.
    qint64 widest = 0;
    for (const QJsonValue& row : rowArrays)
        widest = std::max<qint64>(widest, row.toArray().size());
    *guessed = true;
    if (rowArrays.size() > kMaxFileRows || widest > kMaxFileColumns || rowArrays.size() * widest > kMaxFileCells)
        return false;
    *rows = int(rowArrays.size());
    *columns = int(widest);
    return true;
}

} // namespace

GridFileReading DecodeGridFile(const QByteArray& fileBytes) {
    QByteArray bytes = WithoutTrailingFill(fileBytes);
    // Bytes that are not UTF-8 become U+FFFD instead of failing the whole file.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    const bool foreignBytes = utf8.hasError();
    // The parser refuses invalid UTF-8, so it gets the repaired text. Valid input keeps its
    // original bytes.
    if (foreignBytes)
        bytes = text.toUtf8();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (document.isNull())
        return NotReadable(QStringLiteral("文件不完整，或者不是本程序的设置文件") +
                           text::SystemWordsLine(parseError.errorString()));
    const QJsonObject root = document.object();
    // An array at the top level gives an empty root object, so it is refused here as well.
    if (!document.isObject() || root.value("format").toString() != kFormatMarker)
        return NotReadable(QStringLiteral("它不是本程序的设置文件"));
    const QJsonValue versionValue = root.value("version");
    const auto version = WholeNumber(versionValue, 0, 1 << 30);
    // Tested before the general mismatch so that a newer file gets its own message.
    if (version && *version > kFormatVersion)
        return NotReadable(QStringLiteral("它由更新版本的程序写入（格式版本 %1），本程序不认识这个版本").arg(*version));
    // A missing or fractional version is nullopt, which also compares unequal and ends here, as
    // does 0.
    if (version != kFormatVersion)
        return NotReadable(QStringLiteral("它的格式版本无法识别"));
    const QJsonValue cellsValue = root.value("cells");
    if (!cellsValue.isArray())
        return NotReadable(QStringLiteral("文件中没有单元格"));
    const QJsonArray rowArrays = cellsValue.toArray();

    GridFileContent content;
    bool countsGuessed = false;
    if (!GridCounts(root, rowArrays, &content.rows, &content.columns, &countsGuessed))
        return NotReadable(QStringLiteral("表格的行数或列数大得不合理"));

    int badSettings = 0;
    const QJsonArray types = root.value("columnTypes").toArray();
    const QJsonArray widths = root.value("columnWidths").toArray();
    for (int column = 0; column < content.columns; ++column) {
        // at() beyond the end gives an undefined value, so a short or missing array counts one bad
        // setting per column. With four columns and both arrays missing, that makes eight.
        const auto type = TypeFromNumber(types.at(column));
        const auto width = WholeNumber(widths.at(column), 0, 100000);
        badSettings += (type ? 0 : 1) + (width ? 0 : 1);
        content.columnTypes.append(type.value_or(CellType::Empty));
        content.columnWidths.append(int(width.value_or(0)));
    }

    int badCells = 0;
    content.cells.reserve(content.rows);
    // The loops follow the counts, not the arrays, so the result is exactly rows x columns. With 2
    // x 3 declared and a second row of two cells, the third cell is empty and badCells is 1.
    for (int row = 0; row < content.rows; ++row) {
        const QJsonArray cellArray = rowArrays.at(row).toArray();
        QVector<Cell> cells;
        cells.reserve(content.columns);
        for (int column = 0; column < content.columns; ++column) {
            const auto cell = DecodeCell(cellArray.at(column));
            badCells += cell ? 0 : 1;
            cells.append(cell.value_or(Cell{}));
        }
        content.cells.append(cells);
    }
    // Catches what the loop above cannot see: rows or cells beyond the counts, which were dropped.
    const bool sizesDiffer = rowArrays.size() != content.rows ||
                             std::any_of(rowArrays.begin(), rowArrays.end(), [&](const QJsonValue& row) {
                                 return !row.isArray() || row.toArray().size() != content.columns;
                             });

    QStringList problems;
    if (badCells > 0)
        problems << QStringLiteral("%1 个单元格无法读取，已留空").arg(badCells);
    if (badSettings > 0)
        problems << QStringLiteral("%1 项列设置无法读取，已用默认值").arg(badSettings);
    if (countsGuessed || sizesDiffer)
        problems << QStringLiteral("行数或列数与单元格不符");
    if (foreignBytes)
        problems << QStringLiteral("有些文字不是 UTF-8 编码，无法识别的字显示为“\uFFFD”");
    GridFileReading reading;
    // A single problem is enough for Damaged; the content is handed over in both states.
    reading.state = problems.isEmpty() ? GridFileReading::State::Whole : GridFileReading::State::Damaged;
    reading.problem = problems.join(QStringLiteral("；"));
    reading.content = std::move(content);
    return reading;
}

GridFileReading ReadGridFile(const QString& path) {
    GridFileReading reading;
    // The reading's default state is Missing, so it can be returned as it is.
    if (!QFileInfo::exists(path))
        return reading;
    // Set ahead, so the early returns of this reading below need to add only the problem text.
    reading.state = GridFileReading::State::ReadFailed;
    const QString name = QFileInfo(path).fileName();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the
    // fstat() type check then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reading.problem = QStringLiteral("无法打开 %1：").arg(name) + files::SystemErrorText(errno);
        return reading;
    }
    struct CloseOnExit {
        int fd;
        ~CloseOnExit() { ::close(fd); }
    } closeOnExit{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        reading.problem = QStringLiteral("无法读取 %1：").arg(name) + files::SystemErrorText(errno);
        return reading;
    }
    if (S_ISDIR(status.st_mode)) {
        reading.problem = QStringLiteral("%1 是一个文件夹，不是文件").arg(name);
        return reading;
    }
    if (!S_ISREG(status.st_mode)) {
        reading.problem = QStringLiteral("%1 不是普通文件").arg(name);
        return reading;
    }
    // Tested before the buffer is allocated. The file could be read but is not accepted, hence
    // NotReadable instead of ReadFailed.
    if (status.st_size > kMaxFileBytes)
        return NotReadable(QStringLiteral("文件大得不合理（%1 字节）").arg(qint64(status.st_size)));
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype total = 0;
    // read() may return less than asked, so it is repeated until the size seen by fstat() is
    // reached or the file ends early.
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reading.problem = QStringLiteral("无法读取 %1：").arg(name) + files::SystemErrorText(errno);
            return reading;
        }
        if (got == 0)
            break;
        total += got;
    }
    // The buffer was not initialised; if the file shrank during reading, its tail holds no file
    // data and must go.
    bytes.truncate(total);
    return DecodeGridFile(bytes);
}

} // namespace grid
