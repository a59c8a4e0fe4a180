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

// Prints the grid as grid_print_layout.h lays it out: on every page the print heading and the column
// heading row, then as many rows as fit, with cell borders; the page number at the foot when there
// are several pages. The page settings give the margins (see GridModel). The printer's page range,
// page order and copies are honoured. Chinese text is printed in a CJK font when the requested font
// is missing. False when the printer cannot be started (an unwritable PDF file, for example).
bool PrintGrid(const GridModel& model, QPrinter* printer);

enum class PrintOutcome { Printed, Cancelled, Failed };
// Shows the print dialog and prints on the printer chosen there when the user accepts.
PrintOutcome PrintGridWithDialog(const GridModel& model, QWidget* parent);

} // namespace grid
