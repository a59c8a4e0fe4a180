#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPrinter;

namespace grid {

class GridModel;

// One cell as it is printed, in the printer's device pixels. The text fits its text area at its
// font (on one line, or wrapped when the layout wraps), so nothing is ever clipped.
struct PrintedCell {
    int row = 0;
    int column = 0;
    // The cell's border.
    QRectF frame;
    // The frame less the padding; the text is drawn into it with the flags.
    QRectF textArea;
    QString text;
    QFont font;
    int flags = 0;
};

// The rows of one page: the column heading row (row 0) and then the grid rows firstRow to lastRow.
struct PrintPage {
    int firstRow = 1;
    int lastRow = 0;
};

// Where everything of a printed grid goes, for one printer set-up (paper size, orientation,
// resolution). Every page carries the print heading and the column heading row; the page number
// stands at the foot of each page when there is more than one.
struct PrintLayout {
    QRectF paper;
    // The paper less the margins of the page settings.
    QRectF content;

    QString headingText;
    QFont headingFont;
    QRectF headingArea;
    int headingFlags = 0;

    // The body size, in points (bodyFont.pointSizeF()).
    QFont bodyFont;
    // True when a text was too wide even at the smallest body size, so the cells wrap their text.
    bool wraps = false;
    // The left edge of each column, then the table's right edge.
    QVector<double> columnEdges;
    // The height of each grid row, row 0 included.
    QVector<double> rowHeights;
    // Where the column heading row starts on every page.
    double tableTop = 0;
    QVector<PrintPage> pages;

    QFont pageNumberFont;
    // Empty when the grid prints on a single page.
    QRectF pageNumberArea;

    // The cells of a page (0-based), column heading row first, each drawn cell once (a merged
    // range as one cell).
    QVector<PrintedCell> CellsOnPage(int page) const;

    // The cells of every row, each at the top of its own row box (frame top 0).
    QVector<QVector<PrintedCell>> rowCells;
};

// Body text is printed at this size when the grid fits the page width with it.
constexpr double kPrintBodyPoints = 10.5;
// Below this size the text wraps inside its cells instead of shrinking further.
constexpr double kPrintMinimumBodyPoints = 8;

// Lays the grid out for the printer as it is set up now. Column widths follow the grid's on-screen
// widths, widened where a cell's text needs it; when the table is wider than the page, the whole
// table is set smaller, down to the minimum size, and then wraps.
PrintLayout LayOutPrint(const GridModel& model, QPrinter* printer);

// The text at the foot of a page of several: "第 1 页 / 共 3 页".
QString PageNumberText(int page, int pageCount);

} // namespace grid
