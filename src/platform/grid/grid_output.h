#pragma once

#include "platform/grid/grid_model.h"

class QPrinter;
class QWidget;

namespace grid {

// Tab-separated text (one line per row, header row included) and an HTML table of the whole grid.
// A merged range is one cell: in the text its first field, followed by empty fields; in the HTML one
// cell with colspan and rowspan.
QString GridAsTabSeparatedText(const GridModel& model);
QString GridAsHtmlTable(const GridModel& model);
// Puts both forms on the clipboard (text/plain and text/html), so the grid pastes into a spreadsheet.
void CopyGridToClipboard(const GridModel& model);

// Prints the print heading and then the grid, scaled to the width between the margins, with cell
// borders, on as many pages as its rows need. The page settings give the margins (see GridModel).
// Chinese text is printed in a CJK font when the requested font is missing. False when the printer
// cannot be started (an unwritable PDF file, for example).
bool PrintGrid(const GridModel& model, QPrinter* printer);
// Shows the print dialog and prints when the user accepts. False when cancelled or not printed.
bool PrintGridWithDialog(const GridModel& model, QWidget* parent);

} // namespace grid
