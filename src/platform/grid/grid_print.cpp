// Printing of the grid, declared in grid_output.h; the page layout comes from grid_print_layout.h.
#include "platform/grid/grid_output.h"
#include "platform/grid/grid_print_layout.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace grid {

namespace {

const QColor kHeadingRowColour(0xe4, 0xe7, 0xec);
// Border width, in tenths of a millimetre.
constexpr double kBorderWidth = 2;

// The pages to print, in order, from the dialog's page range, page order and copies. Copies are
// printed here only when the printer cannot make them itself (a PDF file, for example).
QVector<int> PagesToPrint(int pageCount, const QPrinter& printer) {
    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? std::min(pageCount, printer.toPage()) : pageCount;
    }
    QVector<int> order;
    for (int page = first; page <= last; ++page)
        order.append(page - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(order.begin(), order.end());

    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QVector<int> pages;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            pages += order;
    } else {
        for (int page : order)
            pages += QVector<int>(copies, page);
    }
    return pages;
}

void DrawPage(QPainter& painter, const PrintLayout& layout, int page, double borderWidth) {
    if (!layout.headingText.isEmpty()) {
        painter.setFont(layout.headingFont);
        painter.drawText(layout.headingArea, layout.headingFlags, layout.headingText);
    }
    const QPen border(Qt::black, borderWidth);
    for (const PrintedCell& cell : layout.CellsOnPage(page)) {
        if (cell.row == 0)
            painter.fillRect(cell.frame, kHeadingRowColour);
        painter.setPen(border);
        painter.drawRect(cell.frame);
        painter.setFont(cell.font);
        painter.drawText(cell.textArea, cell.flags, cell.text);
    }
    if (!layout.pageNumberArea.isEmpty()) {
        painter.setFont(layout.pageNumberFont);
        painter.drawText(layout.pageNumberArea, int(Qt::AlignCenter),
                         PageNumberText(page + 1, int(layout.pages.size())));
    }
}

} // namespace

bool PrintGrid(const GridModel& model, QPrinter* printer) {
    // The margins are the grid's own page settings, measured from the paper's edge.
    printer->setFullPage(true);
    const PrintLayout layout = LayOutPrint(model, printer);
    const QVector<int> pages = PagesToPrint(int(layout.pages.size()), *printer);
    if (pages.isEmpty())
        return true;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double borderWidth = std::max(1.0, kBorderWidth * printer->resolution() / 254.0);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer->newPage())
            return false;
        DrawPage(painter, layout, pages[i], borderWidth);
    }
    return painter.end();
}

PrintOutcome PrintGridWithDialog(const GridModel& model, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    return PrintGrid(model, &printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace grid
