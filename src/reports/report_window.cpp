#include "reports/report_window.h"

#include "app/app_state.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_output.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"
#include "reports/report_definition.h"
#include "reports/report_grid.h"
#include "store/read_failure.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The static inside the function is created at first use, so a runner can be set before a window
// exists. All report windows share it.
ReportWindow::PrintRunner& CurrentPrintRunner() {
    static ReportWindow::PrintRunner runner;
    return runner;
}

QFont TitleFont() {
    QFont font;
    // 黑体 is the Windows name; SimHei and the Noto CJK sans faces stand in for it on Linux.
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    // A size in pixels keeps the text inside the title label, 32 pixels high, whatever the
    // screen's resolution.
    font.setPixelSize(19);
    font.setWeight(QFont::Normal);
    return font;
}

// The grid's designed colour paints the area around the cells; the cells stay white.
const char* const kGridStyle = "QTableView { background-color: rgb(236, 233, 216); gridline-color: #a0a0a0; }"
                               " QTableView::item { background-color: white; color: black; }"
                               " QTableView::item:selected { background-color: #3874d8; color: white; }";

// On a small screen the grid gives up height down to its heading row and four rows.
constexpr int kMinimumGridHeight = 5 * 24;

} // namespace

ReportWindow::ReportWindow(std::shared_ptr<Clock> clock)
    : QDialog(nullptr), m_clock(std::move(clock)),
      m_gridModel(new grid::GridModel(reports::DesignedRowCount, reports::GridColumnCount, this)),
      m_records(&m_connection) {
    setWindowTitle(QString());
    ui::SetDesignedGeometry(this, QPoint(50, 50), QSize(565, 785));
    reports::ApplyGridDesign(*m_gridModel);
    BuildUnits();
    // On a screen smaller than the design the grid scrolls, and "复制" and "打印" stay in sight below it.
    new ui::ScreenFit(this, m_gridView, kMinimumGridHeight);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::BuildUnits() {
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("透明标签1"));
    m_title->setGeometry(168, 8, 168, 32);
    m_title->setFont(TitleFont());
    m_title->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));

    // The view shows the model that the constructor has already made and designed, so the model
    // has to exist before BuildUnits runs.
    m_gridView = new grid::GridView(m_gridModel, this);
    m_gridView->setObjectName(QStringLiteral("高级表格1"));
    m_gridView->setGeometry(40, 48, 488, 640);
    m_gridView->setStyleSheet(QString::fromLatin1(kGridStyle));

    m_copyButton = ui::MakeButton(this, "按钮2", QStringLiteral("复制"), QRect(176, 704, 120, 32));
    m_printButton = ui::MakeButton(this, "按钮1", QStringLiteral("打印"), QRect(392, 704, 120, 32));
    connect(m_copyButton, &QPushButton::clicked, this, &ReportWindow::OnCopyClicked);
    connect(m_printButton, &QPushButton::clicked, this, &ReportWindow::OnPrintClicked);
}

void ReportWindow::ShowReport(const reports::ReportDefinition& report) {
    m_title->setText(report.title);
    // A missing sys.mdb reads as a table without records: the report then has no rows. One that cannot be
    // read gives no report at all, so that nothing partial or empty is printed or copied as the term's.
    store::ReadFailure failure;
    store::OpenForReading(m_connection, DataFile(QStringLiteral("sys.mdb")), &failure);
    m_records.Bind(&m_connection);
    App().ClassNames.clear();
    if (!failure.Failed())
        App().ClassNames = reports::FillReportGrid(*m_gridModel, m_records, report, &failure);
    m_connection.Close();
    m_unreadable = failure.Failed();
    if (m_unreadable) {
        m_copyButton->setEnabled(false);
        m_printButton->setEnabled(false);
        ui::ShowMessage(this, store::ReadFailedMessage(failure, QStringLiteral("“%1”没有生成。").arg(report.title)));
    }
}

int ReportWindow::exec() {
    if (m_unreadable)
        return QDialog::Rejected;
    return QDialog::exec();
}

void ReportWindow::OnPrintClicked() {
    // An empty function tests as false and leads to the dialog. Outcomes other than Failed end
    // without a message.
    if (const PrintRunner& runner = CurrentPrintRunner())
        runner(*m_gridModel, this);
    else if (grid::PrintGridWithDialog(*m_gridModel, this) == grid::PrintOutcome::Failed)
        ui::ShowMessage(this, QStringLiteral("打印失败，请检查打印机后再试。"));
}

void ReportWindow::OnCopyClicked() { grid::CopyGridToClipboard(*m_gridModel); }

// A click looks the runner up anew, so a change also reaches windows that are already open.
void ReportWindow::SetPrintRunner(PrintRunner runner) { CurrentPrintRunner() = std::move(runner); }
