// Printing of the grid, declared in grid_output.h.
#include "platform/grid/grid_output.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace grid {

namespace {

const QString kCjkFallbackFamily = QStringLiteral("Noto Sans CJK SC");

// Defaults of the page settings, in tenths of a millimetre.
constexpr int kDefaultMargin = 100;
constexpr int kDefaultHeadingGap = 40;

// The requested family when it is installed (Windows names such as "黑体" are not), with the CJK
// font behind it, so that Chinese text never prints as empty boxes.
QFont PrintFont(const QString& family) {
    QStringList families;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        families << family;
    families << kCjkFallbackFamily;
    QFont font;
    font.setFamilies(families);
    return font;
}

struct PageFrame {
    QRectF content;
    double dotsPerTenthMm = 0;
};

PageFrame MakePageFrame(const GridModel& model, const QPainter& painter, const QPrinter& printer) {
    PageFrame frame;
    frame.dotsPerTenthMm = printer.resolution() / 254.0;
    const auto setting = [&](int number, int fallback) {
        return model.PageSetting(number, fallback) * frame.dotsPerTenthMm;
    };
    const QRectF page = painter.viewport();
    frame.content = page.adjusted(setting(1, kDefaultMargin), setting(3, kDefaultMargin), -setting(2, kDefaultMargin),
                                  -setting(4, kDefaultMargin));
    return frame;
}

// Draws the heading at the top of the content area and returns where the grid starts.
double DrawHeading(QPainter& painter, const GridModel& model, const PageFrame& frame) {
    const PrintHeading& heading = model.GetPrintHeading();
    if (heading.text.trimmed().isEmpty())
        return frame.content.top();
    QFont font = PrintFont(heading.fontName);
    font.setPointSize(heading.fontSize > 0 ? heading.fontSize : 12);
    font.setBold(heading.bold);
    painter.setFont(font);
    const double height = QFontMetricsF(font, painter.device()).height();
    const Qt::Alignment horizontal = heading.position == 1   ? Qt::AlignLeft
                                     : heading.position == 3 ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
    const QRectF area(frame.content.left(), frame.content.top(), frame.content.width(), height);
    painter.drawText(area, int(horizontal | Qt::AlignVCenter | Qt::TextDontClip), heading.text);
    return area.bottom() + model.PageSetting(5, kDefaultHeadingGap) * frame.dotsPerTenthMm;
}

class RowPrinter {
public:
    RowPrinter(QPainter& painter, const GridModel& model, const PageFrame& frame) : m_painter(painter), m_model(model) {
        int naturalWidth = 0;
        for (int column = 0; column < model.ColumnCount(); ++column)
            naturalWidth += model.ColumnWidth(column);
        m_scale = naturalWidth > 0 ? frame.content.width() / naturalWidth : 1.0;
        m_left.append(frame.content.left());
        for (int column = 0; column < model.ColumnCount(); ++column)
            m_left.append(m_left.last() + model.ColumnWidth(column) * m_scale);
        m_rowHeight = model.RowHeight() * m_scale;
        m_padding = 10 * frame.dotsPerTenthMm;
        m_font = PrintFont(QString());
        m_font.setPixelSize(std::max(1, int(m_rowHeight * 0.5)));
        m_pen = QPen(Qt::black, std::max(1.0, 2 * frame.dotsPerTenthMm));
    }

    double RowHeight() const { return m_rowHeight; }

    void Draw(int row, double top) {
        for (int column = 0; column < m_model.ColumnCount(); ++column) {
            const auto merge = m_model.MergedRangeAt(row, column);
            if (merge && (merge->firstRow != row || merge->firstColumn != column))
                continue;
            const int lastColumn = merge ? std::min(merge->lastColumn, m_model.ColumnCount() - 1) : column;
            const int rows = merge ? merge->lastRow - merge->firstRow + 1 : 1;
            const QRectF cell(m_left[column], top, m_left[lastColumn + 1] - m_left[column], m_rowHeight * rows);
            DrawCell(row, column, cell);
        }
    }

private:
    void DrawCell(int row, int column, const QRectF& cell) {
        m_painter.save();
        if (row == 0)
            m_painter.fillRect(cell, QColor(0xe4, 0xe7, 0xec));
        m_painter.setPen(m_pen);
        m_painter.drawRect(cell);

        QFont font = m_font;
        const int style = m_model.CellStyle(row, column);
        font.setBold(row == 0 || (style & 1));
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        m_painter.setFont(font);
        const Cell value = m_model.GetCell(row, column);
        const QString text = value.type == CellType::Logical ? (value.value.toBool() ? QStringLiteral("√") : QString())
                                                             : m_model.CellText(row, column);
        const QRectF inner = cell.adjusted(m_padding, 0, -m_padding, 0);
        m_painter.setClipRect(cell);
        m_painter.drawText(inner, int(m_model.CellAlignment(row, column)), text);
        m_painter.restore();
    }

    QPainter& m_painter;
    const GridModel& m_model;
    double m_scale = 1.0;
    QVector<double> m_left;
    double m_rowHeight = 0;
    double m_padding = 0;
    QFont m_font;
    QPen m_pen;
};

} // namespace

bool PrintGrid(const GridModel& model, QPrinter* printer) {
    // The margins are the grid's own page settings, measured from the paper's edge.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const PageFrame frame = MakePageFrame(model, painter, *printer);
    double top = DrawHeading(painter, model, frame);
    RowPrinter rows(painter, model, frame);
    bool pageHasRows = false;
    for (int row = 0; row < model.RowCount(); ++row) {
        if (pageHasRows && top + rows.RowHeight() > frame.content.bottom()) {
            if (!printer->newPage())
                return false;
            top = frame.content.top();
        }
        rows.Draw(row, top);
        top += rows.RowHeight();
        pageHasRows = true;
    }
    return painter.end();
}

bool PrintGridWithDialog(const GridModel& model, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintGrid(model, &printer);
}

} // namespace grid
