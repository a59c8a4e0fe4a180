#include "platform/grid/grid_print_layout.h"

#include "platform/grid/grid_model.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace grid {

namespace {

const QString kCjkFallbackFamily = QStringLiteral("Noto Sans CJK SC");

// Defaults of the page settings, in tenths of a millimetre.
constexpr int kDefaultMargin = 100;
constexpr int kDefaultHeadingGap = 40;
constexpr int kDefaultHeadingPoints = 12;

// The grid's widths in pixels are made for a screen of 96 dots per inch showing text of about 9 points;
// on paper they grow with the body size.
constexpr double kScreenDotsPerInch = 96;
constexpr double kScreenPoints = 9;
// Padding inside a cell, as a share of the body size: left and right, top and bottom.
constexpr double kSidePadding = 0.35;
constexpr double kTopPadding = 0.1;
// Measured text widths get this much room, so that rounding in the printer's text engine never
// pushes a glyph over a cell's edge.
constexpr double kWidthSlack = 1.02;
constexpr double kSizeStep = 0.25;
// A text measured exactly as wide as its column fits; rounding must not make it wrap.
constexpr double kFitTolerance = 1;
constexpr double kUnbounded = 1e9;

// The requested family when it is installed (Windows names such as "黑体" are not), with the CJK
// font behind it, so that Chinese text never prints as empty boxes.
QFont PrintFont(const QString& family, double points) {
    QStringList families;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        families << family;
    families << kCjkFallbackFamily;
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

// What a cell shows on screen: its display text, or a check mark for a ticked logical cell.
QString PrintedText(const GridModel& model, int row, int column) {
    const QModelIndex index = model.index(row, column);
    const QVariant check = model.data(index, Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return model.data(index, Qt::DisplayRole).toString();
}

// A cell that is drawn: a cell of its own or the first cell of a merged range, with its extent.
struct CellSpan {
    int row = 0;
    int column = 0;
    int lastRow = 0;
    int lastColumn = 0;
    int Columns() const { return lastColumn - column + 1; }
};

QVector<CellSpan> DrawnCells(const GridModel& model) {
    QVector<CellSpan> cells;
    for (int row = 0; row < model.RowCount(); ++row) {
        for (int column = 0; column < model.ColumnCount(); ++column) {
            const auto merge = model.MergedRangeAt(row, column);
            if (!merge) {
                cells.append({row, column, row, column});
            } else if (merge->firstRow == row && merge->firstColumn == column) {
                cells.append({row, column, std::min(merge->lastRow, model.RowCount() - 1),
                              std::min(merge->lastColumn, model.ColumnCount() - 1)});
            }
        }
    }
    return cells;
}

class LayoutBuilder {
public:
    LayoutBuilder(const GridModel& model, QPrinter* printer)
        : m_model(model), m_printer(printer), m_dpi(printer->resolution()), m_cells(DrawnCells(model)) {}

    PrintLayout Build() {
        PrintLayout layout;
        layout.paper = m_printer->pageLayout().fullRectPixels(m_dpi).toRectF();
        layout.content = layout.paper.adjusted(TenthsOfMm(1, kDefaultMargin), TenthsOfMm(3, kDefaultMargin),
                                               -TenthsOfMm(2, kDefaultMargin), -TenthsOfMm(4, kDefaultMargin));

        const PrintHeading& heading = m_model.GetPrintHeading();
        const bool hasHeading = !heading.text.trimmed().isEmpty();
        const double headingPoints = heading.fontSize > 0 ? heading.fontSize : kDefaultHeadingPoints;
        layout.headingFont = PrintFont(heading.fontName, headingPoints);
        layout.headingFont.setBold(heading.bold);

        // The body stays smaller than the heading.
        double points = hasHeading ? std::min(kPrintBodyPoints, headingPoints - 1) : kPrintBodyPoints;
        points = std::max(points, kPrintMinimumBodyPoints);
        QVector<double> widths = ColumnWidths(points);
        const double available = layout.content.width();
        while (Sum(widths) > available && points > kPrintMinimumBodyPoints) {
            const double fitting = std::floor(points * available / Sum(widths) / kSizeStep) * kSizeStep;
            points = std::max(kPrintMinimumBodyPoints, std::min(fitting, points - kSizeStep));
            widths = ColumnWidths(points);
        }
        if (Sum(widths) > available) {
            layout.wraps = true;
            widths = NarrowWidestColumns(widths, available);
        }
        layout.bodyFont = PrintFont(QString(), points);
        m_points = points;

        layout.columnEdges.append(layout.content.left() + std::max(0.0, (available - Sum(widths)) / 2));
        for (double width : widths)
            layout.columnEdges.append(layout.columnEdges.last() + width);
        MakeRows(layout);

        double top = layout.content.top();
        if (hasHeading) {
            PlaceHeading(layout, heading);
            top = layout.headingArea.bottom() + TenthsOfMm(5, kDefaultHeadingGap);
        }
        layout.tableTop = top;

        layout.pageNumberFont = PrintFont(QString(), points);
        layout.pages = Paginate(layout, layout.content.bottom());
        if (layout.pages.size() > 1) {
            const double height = QFontMetricsF(layout.pageNumberFont, m_printer).height();
            layout.pageNumberArea =
                QRectF(layout.content.left(), layout.content.bottom() - height, layout.content.width(), height);
            layout.pages = Paginate(layout, layout.pageNumberArea.top() - height / 2);
        }
        return layout;
    }

private:
    double Pixels(double points) const { return points * m_dpi / 72.0; }
    double TenthsOfMm(int setting, int fallback) const {
        return m_model.PageSetting(setting, fallback) * m_dpi / 254.0;
    }
    double SidePadding(double points) const { return Pixels(points * kSidePadding); }
    static double Sum(const QVector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

    // Caps the widest columns at one width, so that the table takes the available width and only
    // the texts of those columns wrap; narrower columns keep their texts on one line.
    static QVector<double> NarrowWidestColumns(QVector<double> widths, double available) {
        const auto total = [&](double cap) {
            double sum = 0;
            for (double width : widths)
                sum += std::min(width, cap);
            return sum;
        };
        double low = 0;
        double high = *std::max_element(widths.begin(), widths.end());
        for (int step = 0; step < 60; ++step) {
            const double cap = (low + high) / 2;
            (total(cap) > available ? high : low) = cap;
        }
        for (double& width : widths)
            width = std::min(width, low);
        return widths;
    }

    QFont CellFont(int row, int column, double points) const {
        QFont font = PrintFont(QString(), points);
        const int style = m_model.CellStyle(row, column);
        font.setBold(row == 0 || (style & 1));
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        return font;
    }

    int Alignment(int row, int column) const {
        return int(row == 0 ? Qt::AlignCenter : m_model.CellAlignment(row, column));
    }

    double TextWidth(const CellSpan& cell, double points) const {
        const QFontMetricsF metrics(CellFont(cell.row, cell.column, points), m_printer);
        return metrics.size(0, PrintedText(m_model, cell.row, cell.column)).width() * kWidthSlack;
    }

    // The on-screen widths at the scale of the body size, each widened to the texts of its cells.
    QVector<double> ColumnWidths(double points) {
        const double scale = m_dpi / kScreenDotsPerInch * points / kScreenPoints;
        QVector<double> widths;
        for (int column = 0; column < m_model.ColumnCount(); ++column)
            widths.append(m_model.ColumnWidth(column) * scale);
        const double padding = 2 * SidePadding(points);
        for (const CellSpan& cell : m_cells) {
            if (cell.Columns() == 1)
                widths[cell.column] = std::max(widths[cell.column], TextWidth(cell, points) + padding);
        }
        // A merged range too narrow for its text widens each of its columns alike.
        for (const CellSpan& cell : m_cells) {
            if (cell.Columns() == 1)
                continue;
            double have = 0;
            for (int column = cell.column; column <= cell.lastColumn; ++column)
                have += widths[column];
            const double missing = TextWidth(cell, points) + padding - have;
            for (int column = cell.column; missing > 0 && column <= cell.lastColumn; ++column)
                widths[column] += missing / cell.Columns();
        }
        return widths;
    }

    // Row heights: the font's line height, or more where a wrapped or multi-line text needs it,
    // and then every cell of every row at the top of its own row box.
    void MakeRows(PrintLayout& layout) {
        const double padding = SidePadding(m_points);
        const double topPadding = Pixels(m_points * kTopPadding);
        const double lineHeight = QFontMetricsF(layout.bodyFont, m_printer).height();
        layout.rowHeights = QVector<double>(m_model.RowCount(), lineHeight);
        QVector<PrintedCell> cells;
        for (const CellSpan& span : m_cells) {
            PrintedCell cell;
            cell.row = span.row;
            cell.column = span.column;
            cell.text = PrintedText(m_model, span.row, span.column);
            cell.font = CellFont(span.row, span.column, m_points);
            cell.flags = Alignment(span.row, span.column);
            const double left = layout.columnEdges[span.column];
            const double width = layout.columnEdges[span.lastColumn + 1] - left;
            cell.frame = QRectF(left, 0, width, 0);
            const double textWidth = width - 2 * padding;
            const QFontMetricsF metrics(cell.font, m_printer);
            if (metrics.size(0, cell.text).width() * kWidthSlack > textWidth + kFitTolerance) {
                // Only when even the smallest size is too wide: wrap between words, or anywhere
                // for a word longer than the cell.
                cell.flags |= Qt::TextWordWrap;
                const QRectF box(0, 0, textWidth / kWidthSlack, kUnbounded);
                if (metrics.boundingRect(box, cell.flags, cell.text).width() > box.width())
                    cell.flags = (cell.flags & ~Qt::TextWordWrap) | Qt::TextWrapAnywhere;
            }
            const double textHeight =
                metrics.boundingRect(QRectF(0, 0, textWidth / kWidthSlack, kUnbounded), cell.flags, cell.text).height();
            if (span.lastRow == span.row)
                layout.rowHeights[span.row] = std::max(layout.rowHeights[span.row], textHeight);
            cells.append(cell);
        }
        for (double& height : layout.rowHeights)
            height += 2 * topPadding;

        layout.rowCells = QVector<QVector<PrintedCell>>(m_model.RowCount());
        for (int i = 0; i < cells.size(); ++i) {
            PrintedCell& cell = cells[i];
            double height = 0;
            for (int row = m_cells[i].row; row <= m_cells[i].lastRow; ++row)
                height += layout.rowHeights[row];
            cell.frame.setHeight(height);
            cell.textArea = cell.frame.adjusted(padding, topPadding, -padding, -topPadding);
            layout.rowCells[cell.row].append(cell);
        }
    }

    // The heading stands over the table at its position code (1 left, 2 centred, 3 right); a heading
    // wider than the table may use the whole width between the margins, and wraps beyond that.
    void PlaceHeading(PrintLayout& layout, const PrintHeading& heading) const {
        layout.headingText = heading.text;
        const QFontMetricsF metrics(layout.headingFont, m_printer);
        const double tableLeft = layout.columnEdges.first();
        const double tableWidth = layout.columnEdges.last() - tableLeft;
        const double textWidth = metrics.size(0, heading.text).width() * kWidthSlack;
        const double width = std::min(layout.content.width(), std::max(tableWidth, textWidth));
        const double left =
            std::clamp(tableLeft + (tableWidth - width) / 2, layout.content.left(), layout.content.right() - width);
        const Qt::Alignment horizontal = heading.position == 1   ? Qt::AlignLeft
                                         : heading.position == 3 ? Qt::AlignRight
                                                                 : Qt::AlignHCenter;
        layout.headingFlags = int(horizontal | Qt::AlignVCenter);
        if (textWidth > width)
            layout.headingFlags |= Qt::TextWrapAnywhere;
        const double height = std::max(
            metrics.height(),
            metrics.boundingRect(QRectF(0, 0, width / kWidthSlack, kUnbounded), layout.headingFlags, heading.text)
                .height());
        layout.headingArea = QRectF(left, layout.content.top(), width, height);
    }

    // Rows after the column heading row, as many to a page as fit above the bottom, at least one;
    // the last row never stands alone on a page when the page before can give it company.
    QVector<PrintPage> Paginate(const PrintLayout& layout, double bottom) const {
        const int rowCount = m_model.RowCount();
        const double bodyTop = layout.tableTop + (rowCount > 0 ? layout.rowHeights[0] : 0);
        QVector<PrintPage> pages;
        int row = 1;
        do {
            PrintPage page{row, row - 1};
            double top = bodyTop;
            while (row < rowCount && (page.lastRow < page.firstRow || top + layout.rowHeights[row] <= bottom)) {
                top += layout.rowHeights[row];
                page.lastRow = row++;
            }
            pages.append(page);
        } while (row < rowCount);
        if (pages.size() > 1) {
            PrintPage& last = pages.last();
            PrintPage& before = pages[pages.size() - 2];
            if (last.firstRow == last.lastRow && before.lastRow > before.firstRow) {
                --before.lastRow;
                --last.firstRow;
            }
        }
        return pages;
    }

    const GridModel& m_model;
    QPrinter* m_printer;
    int m_dpi;
    QVector<CellSpan> m_cells;
    double m_points = kPrintBodyPoints;
};

} // namespace

QVector<PrintedCell> PrintLayout::CellsOnPage(int page) const {
    QVector<PrintedCell> cells;
    if (page < 0 || page >= pages.size() || rowCells.isEmpty())
        return cells;
    double top = tableTop;
    const auto place = [&](int row) {
        for (PrintedCell cell : rowCells[row]) {
            cell.frame.translate(0, top);
            cell.textArea.translate(0, top);
            cells.append(cell);
        }
        top += rowHeights[row];
    };
    place(0);
    for (int row = pages[page].firstRow; row <= pages[page].lastRow; ++row)
        place(row);
    return cells;
}

PrintLayout LayOutPrint(const GridModel& model, QPrinter* printer) { return LayoutBuilder(model, printer).Build(); }

QString PageNumberText(int page, int pageCount) {
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pageCount);
}

} // namespace grid
