/*
 * Turns the whole grid, row 0 included, into tab-separated text and an HTML table, and puts both
 * on the clipboard as one set of data. Both forms take each cell's text from CopiedText; the HTML
 * form adds escaping, alignment, font styles and spans. The functions only read the model and keep
 * nothing between calls.
 */
#include "platform/grid/grid_output.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace grid {

namespace {

// The text of a cell as copied: nothing for a cell hidden under a merge, a check mark for a set
// logical value; tabs and line breaks would split the cell, so they become blanks.
QString CopiedText(const GridModel& model, int row, int column) {
    const auto merge = model.MergedRangeAt(row, column);
    if (merge && (merge->firstRow != row || merge->firstColumn != column))
        return {};
    const Cell cell = model.GetCell(row, column);
    if (cell.type == CellType::Logical)
        return cell.value.toBool() ? QStringLiteral("√") : QString();
    QString text = model.CellText(row, column);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Each character is replaced on its own, so a carriage return with a line feed becomes two
    // blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The attribute starts with a blank because it is put right behind the tag name; alignments other
// than right and centre add nothing.
QString HtmlAlignment(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" align=\"right\"");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" align=\"center\"");
    return {};
}

} // namespace

QString GridAsTabSeparatedText(const GridModel& model) {
    QString text;
    for (int row = 0; row < model.RowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < model.ColumnCount(); ++column)
            fields << CopiedText(model, row, column);
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString GridAsHtmlTable(const GridModel& model) {
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    for (int row = 0; row < model.RowCount(); ++row) {
        html += QStringLiteral("<tr>");
        const QString tag = row == 0 ? QStringLiteral("th") : QStringLiteral("td");
        for (int column = 0; column < model.ColumnCount(); ++column) {
            const auto merge = model.MergedRangeAt(row, column);
            // A covered cell gets no tag at all: the spans of the range's first cell already take
            // its place, and an empty one would push the rest of the row to the right.
            if (merge && (merge->firstRow != row || merge->firstColumn != column))
                continue;
            QString attributes = HtmlAlignment(model.CellAlignment(row, column));
            // Range ends are inclusive: columns 1 to 3 give 3 - 1 + 1 = 3.
            if (merge && merge->lastColumn > merge->firstColumn)
                attributes += QStringLiteral(" colspan=\"%1\"").arg(merge->lastColumn - merge->firstColumn + 1);
            if (merge && merge->lastRow > merge->firstRow)
                attributes += QStringLiteral(" rowspan=\"%1\"").arg(merge->lastRow - merge->firstRow + 1);
            // Escaped before the style tags go round it, or they would be escaped too.
            QString content = CopiedText(model, row, column).toHtmlEscaped();
            // The style is a set of bits: 5 is 4 + 1, underlined inside bold.
            const int style = model.CellStyle(row, column);
            if (style & 4)
                content = QStringLiteral("<u>") + content + QStringLiteral("</u>");
            if (style & 2)
                content = QStringLiteral("<i>") + content + QStringLiteral("</i>");
            if (style & 1)
                content = QStringLiteral("<b>") + content + QStringLiteral("</b>");
            // One call with all three strings fills the places in a single pass, so a cell text
            // such as "%1" is not taken for a place marker.
            html += QStringLiteral("<%1%2>%3</%1>").arg(tag, attributes, content);
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

void CopyGridToClipboard(const GridModel& model) {
    auto* mime = new QMimeData;
    mime->setText(GridAsTabSeparatedText(model));
    mime->setHtml(GridAsHtmlTable(model));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace grid
