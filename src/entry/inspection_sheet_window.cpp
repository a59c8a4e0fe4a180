#include "entry/inspection_sheet_window.h"

#include "app/app_state.h"
#include "entry/sheet_columns.h"
#include "entry/sheet_records.h"
#include "platform/dates/dates.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"
#include "store/inspection_record.h"
#include "store/read_failure.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

const QSize kDesignedSize(566, 776);
const QRect kRemarksGeometry(32, 704, 496, 32);
// Long remarks grow the remarks downwards, and the window with them, by up to about three lines of
// their font; beyond that they scroll.
constexpr int kRemarksMaximumHeight = 68;
// On a small screen the grid gives up height down to this, which still holds the three buttons over it.
constexpr int kMinimumGridHeight = 376 + 8 - 48;

QFont SongFont(int pixelSize, bool bold) {
    QFont font;
    // 宋体 first, then Chinese fonts found on Linux.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

constexpr qsizetype kShownEntryLength = 20;

QString RefusedScoreMessage(const QString& typed, const QString& outcome) {
    const QString shown =
        typed.size() > kShownEntryLength ? typed.left(kShownEntryLength) + QStringLiteral("…") : typed;
    return QStringLiteral("“%1”不是可以保存的分数，%2。").arg(shown, outcome);
}

} // namespace

InspectionSheetWindow::InspectionSheetWindow()
    : QDialog(nullptr), m_gridModel(new grid::GridModel(1, sheet_columns::DesignedColumnCount, this)),
      m_recordSet(&m_connection) {
    setWindowTitle(QString());
    ui::SetDesignedGeometry(this, QPoint(50, 50), kDesignedSize);
    BuildUnits();
    m_screenFit = new ui::ScreenFit(this, m_gridView, kMinimumGridHeight);
    OnCreated();
}

InspectionSheetWindow::~InspectionSheetWindow() = default;

void InspectionSheetWindow::BuildUnits() {
    m_title = ui::MakeTransparentLabel(this, "透明标签2", QRect(104, 8, 336, 32), QStringLiteral("rgb(128, 0, 0)"));
    m_title->setFont(SongFont(24, true));
    m_title->setAlignment(Qt::AlignCenter);

    // 12 pixels wider than designed, up to 4 pixels inside the window's edge, so that the longest date with
    // its weekday ("2028年12月28日 星期三") fits in a Linux font.
    m_dateLabel =
        ui::MakeTransparentLabel(this, "透明标签1", QRect(416, 24, 140, 24), QStringLiteral("rgb(255, 0, 0)"));

    m_gridModel->SetDefaultColumnWidth(sheet_columns::DefaultColumnWidth);
    m_gridModel->SetRowHeight(sheet_columns::RowHeight);
    m_gridView = new grid::GridView(m_gridModel, this);
    m_gridView->setObjectName(QStringLiteral("高级表格1"));
    m_gridView->setGeometry(16, 48, 528, 648);

    // Made after the grid, so the buttons lie above it, to the right of its last column.
    QPushButton* save = ui::MakeButton(this, "按钮1", QStringLiteral("保存"), QRect(472, 264, 48, 24));
    QPushButton* previousDay = ui::MakeButton(this, "按钮2", QStringLiteral("前一天"), QRect(472, 300, 48, 32));
    QPushButton* nextDay = ui::MakeButton(this, "按钮3", QStringLiteral("后一天"), QRect(472, 344, 48, 32));
    // A click leaves the keyboard with the grid, so that scores can be typed on right after a save or a day
    // move; Tab still reaches the buttons.
    for (QPushButton* button : {save, previousDay, nextDay})
        button->setFocusPolicy(Qt::TabFocus);

    m_remarksArea = new QScrollArea(this);
    m_remarksArea->setObjectName(QStringLiteral("透明标签3区域"));
    m_remarksArea->setGeometry(kRemarksGeometry);
    m_remarksArea->setFrameShape(QFrame::NoFrame);
    m_remarksArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_remarksArea->setWidgetResizable(true);
    m_remarksArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_remarksArea->viewport()->setAutoFillBackground(false);
    m_remarks = ui::MakeTransparentLabel(nullptr, "透明标签3", QRect(QPoint(0, 0), kRemarksGeometry.size()),
                                         QStringLiteral("rgb(255, 0, 0)"));
    m_remarks->setFont(SongFont(14, false));
    m_remarks->setWordWrap(true);
    m_remarks->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_remarksArea->setWidget(m_remarks);

    connect(save, &QPushButton::clicked, this, &InspectionSheetWindow::OnSaveClicked);
    connect(previousDay, &QPushButton::clicked, this, &InspectionSheetWindow::OnPreviousDayClicked);
    connect(nextDay, &QPushButton::clicked, this, &InspectionSheetWindow::OnNextDayClicked);
    connect(m_gridView, &grid::GridView::ContentChanged, this, [this] { OnGridChanged(); });
    connect(m_gridView, &grid::GridView::KeyDown, this, &InspectionSheetWindow::OnGridKeyDown);
}

void InspectionSheetWindow::ShowRemarks(const QString& remarks) {
    m_remarks->setText(remarks);
    const int needed = m_remarks->heightForWidth(kRemarksGeometry.width());
    int height = std::max(needed, kRemarksGeometry.height());
    if (height > kRemarksMaximumHeight) {
        // It scrolls from here on; whole lines only, so that no line is shown cut in half.
        const int lineSpacing = QFontMetrics(m_remarks->font()).lineSpacing();
        height = std::max(kRemarksGeometry.height(), kRemarksMaximumHeight / lineSpacing * lineSpacing);
    }
    m_remarksArea->setGeometry(QRect(kRemarksGeometry.topLeft(), QSize(kRemarksGeometry.width(), height)));
    // The designed margin under the remarks stays as it is: the window grows only as far as they do.
    m_screenFit->SetDesignedSize(kDesignedSize + QSize(0, height - kRemarksGeometry.height()));
}

void InspectionSheetWindow::OnCreated() {
    AppState& app = App();
    app.SheetModified = 0;
    ShowRemarks(ini::ReadItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("备注")));
    const QDate date = dates::ParseDateText(app.selection.SelectedDateText);
    // A text that is no date gets no weekday (the weekday number of an invalid date would read as Sunday).
    app.SheetWeekdayName = date.isValid() ? dates::WeekdayName(dates::WeekdayNumber(date)) : QString();
    m_title->setText(app.selection.SelectedArea + QStringLiteral("检查记载表"));
    m_dateLabel->setText(app.selection.SelectedDateText + QStringLiteral(" ") + app.SheetWeekdayName);

    const QVector<sheet_columns::SheetColumn> columns = sheet_columns::SheetColumns(app.selection.SelectedArea);
    sheet_records::LayOutColumns(*m_gridModel, columns);

    // A missing database reads as a day without records: the header row alone. One that cannot be read
    // shows the header row too, and says why, so that an empty sheet is never taken for the day's.
    app.SheetDateSql = dates::DashedDate(date);
    store::ReadFailure failure;
    app.ClassNames = sheet_records::LoadSheet(m_connection, m_recordSet, DataFile(store::DatabaseFileName),
                                              app.SheetDateSql, *m_gridModel, columns, &failure);
    if (failure.Failed())
        ui::ShowMessage(this,
                        store::ReadFailedMessage(
                            failure, QStringLiteral("这一天的检查记录没有读出，表中不显示任何班级，不能输入分数。")));
}

void InspectionSheetWindow::OnSaveClicked() { SavePendingChanges(); }

bool InspectionSheetWindow::SavePendingChanges() {
    // A score still being typed counts as entered, as in a spreadsheet; one that is no number stops the
    // save, so that nothing is stored while the sheet shows something else.
    if (!CommitTypedScore(QStringLiteral("没有保存")))
        return false;
    sheet_records::SaveFailure failure;
    if (!sheet_records::SaveSheet(m_connection, m_recordSet, DataFile(store::DatabaseFileName), App().SheetDateSql,
                                  *m_gridModel, sheet_columns::SheetColumns(App().selection.SelectedArea), &failure)) {
        // Nothing was stored: the grid keeps what was typed and the edits still count as unsaved.
        ui::ShowMessage(this, sheet_records::SaveFailedMessage(failure));
        return false;
    }
    // Success shows nothing.
    App().SheetModified = 0;
    return true;
}

bool InspectionSheetWindow::CommitTypedScore(const QString& outcome) {
    QString refused;
    if (m_gridView->CommitEdit(&refused))
        return true;
    ui::ShowMessage(this,
                    RefusedScoreMessage(refused, outcome) + QStringLiteral("\n请改正，或按 Esc 恢复原来的分数。"));
    return false;
}

void InspectionSheetWindow::OnGridChanged() { App().SheetModified = 1; }

void InspectionSheetWindow::OnGridKeyDown(int key, int) {
    // The grid clears the cell itself; an empty cell cleared again still counts as an edit.
    if (key == Qt::Key_Delete)
        App().SheetModified = 1;
}

void InspectionSheetWindow::OnPreviousDayClicked() { MoveDays(-1); }

void InspectionSheetWindow::OnNextDayClicked() { MoveDays(1); }

void InspectionSheetWindow::MoveDays(int days) {
    // A score still being typed counts as entered, as in a spreadsheet; the sheet stays on its day while
    // one is no number.
    if (!CommitTypedScore(QStringLiteral("仍停留在这一天")))
        return;
    // A failed save keeps the sheet on its day, with the edits.
    if (App().SheetModified == 1 && !SavePendingChanges())
        return;
    App().selection.SelectedDateText = sheet_records::MovedDateText(App().selection.SelectedDateText, days);
    OnCreated();
}

bool InspectionSheetWindow::OnDestroying() {
    // A score still being typed counts as entered, as in a spreadsheet. One that is no number cannot be
    // stored; the user is told so before the sheet closes.
    QString refused;
    if (!m_gridView->CommitEdit(&refused)) {
        ui::ShowMessage(this, RefusedScoreMessage(refused, QStringLiteral("没有保存")));
        m_gridView->CancelEdit();
    }
    if (App().SheetModified != 1)
        return true;
    if (ui::AskMessage(this, QStringLiteral("是否保存！"), ui::Buttons::YesNo) == ui::Answer::Yes)
        return SavePendingChanges();
    return true;
}

bool InspectionSheetWindow::RunClosingQuestionOnce() {
    if (m_closingHandled)
        return true;
    // After a failed save the sheet stays open, and the next attempt to close asks again.
    m_closingHandled = OnDestroying();
    return m_closingHandled;
}

void InspectionSheetWindow::done(int result) {
    if (RunClosingQuestionOnce())
        QDialog::done(result);
}

void InspectionSheetWindow::closeEvent(QCloseEvent* event) {
    // A sheet that is not shown closes without passing done().
    if (!RunClosingQuestionOnce()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void InspectionSheetWindow::showEvent(QShowEvent* event) {
    m_closingHandled = false;
    QDialog::showEvent(event);
}
