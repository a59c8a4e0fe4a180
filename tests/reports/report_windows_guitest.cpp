/*
 * Checks the report windows from end to end: a small database and the shared application state go
 * in, and the grid, clipboard and printed PDF are compared with totals worked out by hand. Before
 * each test a fresh folder and database are set up and the selection is put on the first week of
 * September 2017. A test changes that state where needed and only then constructs a window,
 * because the window computes its grid from it. Printing goes through a replaceable runner shared
 * by the windows, so it has to be cleared after each test.
 */
#include "app/app_state.h"
#include "platform/db/connection.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_output.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_size.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "support/fixed_clock.h"
#include "support/window_test_folder.h"
#include "support/work_folder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// A Wednesday inside the first seeded month, yet different from each record date, so a footer
// showing this day can only have come from the clock.
const QDateTime kOpenedAt(QDate(2017, 9, 20), QTime(10, 15, 0));

std::shared_ptr<Clock> OpenedAt() { return std::make_shared<FixedClock>(kOpenedAt); }

// sys.mdb with two classes on Monday 4 September 2017 and the days after it.
void WriteDatabase(const WorkFolder& folder) {
    QVERIFY(folder.CopyTemplateAs());
    db::Connection connection;
    QVERIFY(connection.Open(folder.File(QStringLiteral("sys.mdb")), QString()));
    // Only the boys' floor score and the area score vary; the girls' 9.5 and the classroom's 8 are
    // fixed. The first record is thus worth 9.25 + 9.5 + 8 + 5 = 31.75. QVERIFY returns from the
    // function it stands in, here the lambda, which therefore returns void.
    const auto add = [&](const char* date, const QString& className, double boys, double area) {
        QVERIFY(
            connection.Execute(QStringLiteral("INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, "
                                              "地面女, 走廊女, 被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, "
                                              "桌凳, 卫生区) VALUES (?, ?, ?, 0, 0, 0, 0, 9.5, 0, 0, 0, 0, 8, 0, 0, "
                                              "0, 0, ?)"),
                               {QString::fromLatin1(date), className, boys, area}));
    };
    add("2017-09-04", QStringLiteral("初一(1)班"), 9.25, 5);
    // The apostrophe is deliberate: a name pasted unescaped into SQL text would end the string
    // literal early.
    add("2017-09-04", QStringLiteral("初一(2)'班"), 8, 4.5);
    add("2017-09-05", QStringLiteral("初一(1)班"), 9.5, 5);
    // Outside both the first week and September, so only the term report may count it. It adds 7 +
    // 9.5 + 8 + 3 = 27.5.
    add("2017-10-09", QStringLiteral("初一(1)班"), 7, 3);
}

// Flattens the grid row by row, so comparing two snapshots reveals a changed cell as well as an
// added or removed row.
QStringList GridTexts(const grid::GridModel& model) {
    QStringList texts;
    for (int row = 0; row < model.RowCount(); ++row)
        for (int column = 0; column < model.ColumnCount(); ++column)
            texts << model.CellText(row, column);
    return texts;
}

// "打印" then prints to this PDF file instead of showing the print dialog.
void PrintTo(const QString& pdf) {
    // The path is captured by value because the runner is called after PrintTo has returned, when
    // the window prints.
    ReportWindow::SetPrintRunner([pdf](const grid::GridModel& model, QWidget*) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(grid::PrintGrid(model, &printer));
    });
}

// The text of a PDF file as pdftotext reads it; empty when the tool is missing.
QString PdfText(const QString& pdf) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess process;
    // The "-" argument makes pdftotext write to standard output instead of a file beside the PDF.
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    // Also false when the process could not start; either way the caller gets an empty text after
    // at most ten seconds.
    if (!process.waitForFinished(10000))
        return {};
    // The PDF maps some ideographs to the look-alike Kangxi radicals (⼀ for 一); NFKC folds them back.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Asked first by the tests that read a PDF, so that a machine without the tool skips them instead
// of failing on empty text.
bool HasPdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// Looks the button up by its object name, given in UTF-8. The result is null if there is none, and
// the button stays owned by the window.
QPushButton* Button(QWidget& window, const char* name) {
    return window.findChild<QPushButton*>(QString::fromUtf8(name));
}

} // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so no test sees the records
    // or selection of another.
    void init() {
        m_folder = std::make_unique<WindowTestFolder>();
        WriteDatabase(*m_folder);
        // Twenty empty entries, of which only the first week gets a date.
        App().WeekStartDates = QStringList(20);
        App().WeekStartDates[0] = QStringLiteral("2017年9月4日");
        App().selection.SelectedWeekCaption = QStringLiteral("第一周");
        App().selection.SelectedDateText = QStringLiteral("2017年9月4日");
    }
    void cleanup() {
        // The runner is static and would otherwise carry over into the next test, still writing to
        // this test's PDF path.
        ReportWindow::SetPrintRunner({});
        m_folder.reset();
    }

    // One row per window class, so the same layout checks run against both.
    void bothWindowsFollowTheDesign_data() {
        QTest::addColumn<bool>("monthly");
        QTest::newRow("totals") << false;
        QTest::newRow("monthly") << true;
    }
    void bothWindowsFollowTheDesign() {
        QFETCH(bool, monthly);
        std::unique_ptr<ReportWindow> window;
        if (monthly)
            window = std::make_unique<MonthlyReportWindow>();
        else
            window = std::make_unique<TotalsReportWindow>();
        QCOMPARE(window->pos(), QPoint(50, 50));
        // The expected size goes through the same helper as the design size rather than being
        // compared with 565 by 785 directly.
        QCOMPARE(window->size(), ui::DesignedClientSize(QSize(565, 785)));
        QVERIFY(window->windowTitle().isEmpty());
        auto* title = window->findChild<QLabel*>(QStringLiteral("透明标签1"));
        QVERIFY(title);
        QCOMPARE(title->geometry(), QRect(168, 8, 168, 32));
        QCOMPARE(title->font().pixelSize(), 19);
        QVERIFY(!title->font().bold());
        QVERIFY(title->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
        auto* grid = window->findChild<QTableView*>(QStringLiteral("高级表格1"));
        QVERIFY(grid);
        QCOMPARE(grid->geometry(), QRect(40, 48, 488, 640));
        QCOMPARE(Button(*window, "按钮2")->text(), QStringLiteral("复制"));
        QCOMPARE(Button(*window, "按钮2")->geometry(), QRect(176, 704, 120, 32));
        QCOMPARE(Button(*window, "按钮1")->text(), QStringLiteral("打印"));
        QCOMPARE(Button(*window, "按钮1")->geometry(), QRect(392, 704, 120, 32));
        QCOMPARE(window->Grid()->ColumnCount(), 6);
        QCOMPARE(window->Grid()->DefaultColumnWidth(), 60);
        QCOMPARE(window->Grid()->RowHeight(), 24);
    }

    void weekReportShowsItsRowsAndRefillsClassNames() {
        // A leftover name shows that opening the report replaces the list: appending would leave
        // three names instead of two.
        App().ClassNames = QStringList{QStringLiteral("旧")};
        const SelectionState before = App().selection;
        TotalsReportWindow window;
        QCOMPARE(window.Title()->text(), QStringLiteral("第一周卫生统计"));
        const grid::GridModel& model = *window.Grid();
        // A heading row, one row for each of the two classes and a footer row.
        QCOMPARE(model.RowCount(), 4);
        QCOMPARE(model.CellText(1, 0), QStringLiteral("初一(1)班"));
        // The boys' scores 9.25 + 9.5 give 18.75, shown with one decimal as 18.8.
        QCOMPARE(model.CellText(1, 1), QStringLiteral("18.8"));
        QCOMPARE(model.CellText(1, 4), QStringLiteral("10.0"));
        // The total is built from unrounded parts: 18.75 + 19 + 16 + 10 = 63.75. Adding the
        // displayed 18.8 instead would give 63.8.
        QCOMPARE(model.CellText(1, 5), QStringLiteral("63.75"));
        QCOMPARE(model.CellText(2, 0), QStringLiteral("初一(2)'班"));
        QCOMPARE(model.CellText(2, 5), QStringLiteral("30"));
        // The footer of the week report is the Sunday that ends the week: Monday 4 September plus
        // six days.
        QCOMPARE(model.CellText(3, 0), QStringLiteral("2017-9-10"));
        QCOMPARE(App().ClassNames, (QStringList{QStringLiteral("初一(1)班"), QStringLiteral("初一(2)'班")}));
        QCOMPARE(App().selection.SelectedDateText, before.SelectedDateText);
        QCOMPARE(App().selection.SelectedWeekCaption, before.SelectedWeekCaption);
    }

    void termReportWithoutFirstMondayShowsHeadingAndFooterOnly() {
        // Takes away the first Monday that init() had set, leaving the term without a known start.
        App().WeekStartDates = QStringList(20);
        App().selection.SelectedDateText = TermMarker;
        TotalsReportWindow window(OpenedAt());
        // With no start date there is no year to put in front of the title.
        QCOMPARE(window.Title()->text(), QStringLiteral("年卫生总计表"));
        QCOMPARE(window.Grid()->RowCount(), 2);
        QCOMPARE(window.Grid()->CellText(0, 4), QStringLiteral(" 卫生区"));
        QCOMPARE(window.Grid()->CellText(1, 0), QStringLiteral("2017年9月20日"));
        QVERIFY(App().ClassNames.isEmpty());
        // The missing date must not raise a message to the user.
        QVERIFY(ui::Script::Asked().isEmpty());
    }

    void termReportPrintsTheDayItWasOpened() {
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        App().selection.SelectedDateText = TermMarker;
        // Kept in a variable, unlike the clock from OpenedAt(), because the test moves it after
        // the window has been built.
        auto clock = std::make_shared<FixedClock>(kOpenedAt);
        TotalsReportWindow window(clock);
        QCOMPARE(window.Title()->text(), QStringLiteral("2017年卫生总计表"));
        // The term adds the October record to the week's sum: 63.75 + 27.5 = 91.25.
        QCOMPARE(window.Grid()->CellText(1, 5), QStringLiteral("91.25"));
        QCOMPARE(window.Grid()->CellText(3, 0), QStringLiteral("2017年9月20日"));

        // Three days pass between opening and printing. The paper must still carry 20 September,
        // so the date has to be fixed at opening and not read again on print.
        clock->now = kOpenedAt.addDays(3);
        const QString pdf = m_folder->File(QStringLiteral("term.pdf"));
        PrintTo(pdf);
        window.OnPrintClicked();
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("2017年卫生总计表")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2017年9月20日")), qPrintable(text));
        // The week caption set in init() is still in the application state and must not slip into
        // the term heading.
        QVERIFY(!text.contains(QStringLiteral("第一周")));
    }

    void termReportOfAHundredClassesPrintsWholeOnAtMostThreePages() {
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        db::Connection connection;
        QVERIFY(connection.Open(m_folder->File(QStringLiteral("sys.mdb")), QString()));
        // Clears the seeded records so that exactly the hundred classes below are reported.
        QVERIFY(connection.Execute(QStringLiteral("DELETE FROM 卫生"), {}));
        // Nine-digit scores make the number columns wide, and each class gets its own total. For i
        // = 1 it is 123456001 + 9.5 + 8 + 0.5 = 123456019, which is the 123456018 + i looked for
        // below.
        for (int i = 1; i <= 100; ++i) {
            QVERIFY(connection.Execute(
                QStringLiteral("INSERT INTO 卫生 (日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, 地面女, 走廊女, "
                               "被子女, 盆鞋女, 纪女, 地面教, 走廊教, 天花板, 门窗, 桌凳, 卫生区) VALUES "
                               "('2017-09-04', ?, ?, 0, 0, 0, 0, 9.5, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0.5)"),
                {QStringLiteral("七年级(%1)班实验").arg(i), 123456000.0 + i}));
        }
        // Closed before the window computes its report from the same database.
        connection.Close();
        App().selection.SelectedDateText = TermMarker;
        TotalsReportWindow window(OpenedAt());
        const QString pdf = m_folder->File(QStringLiteral("hundred.pdf"));
        PrintTo(pdf);
        window.OnPrintClicked();

        QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so the split leaves one empty piece after the
        // last page.
        pages.removeLast();
        QVERIFY2(!pages.isEmpty() && pages.size() <= 3, qPrintable(QString::number(pages.size())));
        // The title and the column heading have to be repeated on every page, not just the first.
        for (const QString& page : pages)
            QVERIFY(page.contains(QStringLiteral("2017年卫生总计表")) && page.contains(QStringLiteral("卫生区")));
        // Splitting at white space makes the search below match whole words: a name or total that
        // was wrapped or cut off in its cell would not be found.
        const QStringList words = pages.join(QLatin1Char(' ')).split(QRegularExpression(QStringLiteral("\\s+")));
        for (int i = 1; i <= 100; ++i) {
            QVERIFY(words.contains(QStringLiteral("七年级(%1)班实验").arg(i)));
            QVERIFY(words.contains(QString::number(123456018 + i)));
        }
    }

    // The month comes from the selected date, the footer from the clock. The footer is zero-padded
    // here, unlike in the week and term reports.
    void monthlyReportShowsTheMonthAndTheDayItWasMade() {
        MonthlyReportWindow window(OpenedAt());
        QCOMPARE(window.Title()->text(), QStringLiteral("九月卫生统计"));
        QCOMPARE(window.Grid()->RowCount(), 4);
        // The October record stays out.
        QCOMPARE(window.Grid()->CellText(1, 5), QStringLiteral("63.75"));
        QCOMPARE(window.Grid()->CellText(3, 0), QStringLiteral("2017-09-20"));
    }

    void copyPutsTheWholeGridOnTheClipboard() {
        TotalsReportWindow window;
        window.show();
        const QStringList before = GridTexts(*window.Grid());
        QTest::mouseClick(Button(window, "按钮2"), Qt::LeftButton);
        // The clipboard owns this object, so it is read at once and not kept.
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        // Cells are joined by tabs and each row, the last included, ends in a newline. The footer
        // has text only in its first cell, hence five bare tabs after the date.
        QCOMPARE(copied->text(), QStringLiteral("  班级\t  男寝\t  女寝\t  教室\t 卫生区\t  合计\n"
                                                "初一(1)班\t18.8\t19.0\t16.0\t10.0\t63.75\n"
                                                "初一(2)'班\t8.0\t9.5\t8.0\t4.5\t30\n"
                                                "2017-9-10\t\t\t\t\t\n"));
        QVERIFY(copied->hasHtml());
        QVERIFY(copied->html().contains(QStringLiteral("<table")));
        // Both spellings of the apostrophe are valid HTML and mean the same text.
        QVERIFY(copied->html().contains(QStringLiteral("初一(2)&#39;班")) ||
                copied->html().contains(QStringLiteral("初一(2)'班")));
        // A merged cell reaches across all six columns.
        QVERIFY(copied->html().contains(QStringLiteral("colspan=\"6\"")));
        QVERIFY(window.isVisible());
        QCOMPARE(GridTexts(*window.Grid()), before);
    }

    // Report cells are results: typing, editing in place and Delete leave every one of them, so "复制"
    // copies what was computed.
    void reportCellsCannotBeTypedOver() {
        TotalsReportWindow window;
        window.show();
        // The double clicks below are aimed at cell positions, which need a window that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* view = window.findChild<QTableView*>(QStringLiteral("高级表格1"));
        QVERIFY(view);
        const QStringList before = GridTexts(*window.Grid());
        // Starts below the heading row.
        for (int row = 1; row < window.Grid()->RowCount(); ++row) {
            for (int column = 0; column < window.Grid()->ColumnCount(); ++column) {
                const QModelIndex cell = view->model()->index(row, column);
                if (!window.Grid()->flags(cell).testFlag(Qt::ItemIsEnabled))
                    continue;
                view->setCurrentIndex(cell);
                QTest::keyClicks(view, QStringLiteral("99999"));
                // Sent to whichever widget has the focus: had typing opened an editor, Return
                // would go there and commit the digits.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(view, Qt::Key_F2);
                // visualRect() is in viewport coordinates, so the click goes to the viewport and
                // not to the view.
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(view, Qt::Key_Delete);
                // QLineEdit is what Qt's standard delegate opens for text, so finding one would
                // mean that the cell is editable.
                QVERIFY2(!view->findChild<QLineEdit*>(), "no cell opens an editor");
            }
        }
        QCOMPARE(GridTexts(*window.Grid()), before);
        QTest::mouseClick(Button(window, "按钮2"), Qt::LeftButton);
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("99999")));
    }

    void printPutsHeadingGridAndFooterOnPaper() {
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = m_folder->File(QStringLiteral("report.pdf"));
        PrintTo(pdf);
        // Taken before the window opens, so that computing the report is covered by the comparison
        // as well as printing.
        const QByteArray database = m_folder->ReadBytes(QStringLiteral("sys.mdb"));
        TotalsReportWindow window;
        window.show();
        const QStringList before = GridTexts(*window.Grid());
        QTest::mouseClick(Button(window, "按钮1"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));

        const QString text = PdfText(pdf);
        // The printed heading is worded differently from the window title, which is 第一周卫生统计.
        for (const char* expected : {"第一周各班卫生评分总计", "班级", "卫生区", "合计", "初一(1)班", "初一(2)'班",
                                     "18.8", "63.75", "2017-9-10"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));

        QVERIFY(window.isVisible());
        QCOMPARE(GridTexts(*window.Grid()), before);
        QCOMPARE(m_folder->ReadBytes(QStringLiteral("sys.mdb")), database);
        // SQLite keeps its rollback journal under this name; one left behind would point to an
        // unfinished write.
        QVERIFY(!QFile::exists(m_folder->File(QStringLiteral("sys.mdb-journal"))));
    }

    void modalLoadComputesOnceAndClosesOnlyByTheUser() {
        // Has to be queued before ExecModal(), which returns only once the dialog is closed; the
        // action does its work inside that call.
        ui::Script::QueueModalAction([](QDialog* dialog) {
            auto* window = qobject_cast<MonthlyReportWindow*>(dialog);
            QVERIFY(window);
            window->OnCopyClicked();
            // Copying must leave the window open; only the reject() that follows ends the modal
            // loop.
            QVERIFY(window->isVisible());
            dialog->reject();
        });
        MonthlyReportWindow window;
        ui::ExecModal(&window);
        // Zero shows that the queued action was really run, since its checks would otherwise have
        // been passed over unnoticed.
        QCOMPARE(ui::Script::PendingCount(), 0);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("  班级\t")));
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ReportWindowsTest)
#include "report_windows_guitest.moc"
