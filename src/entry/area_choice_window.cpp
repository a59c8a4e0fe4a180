/*
 * Shows the chosen day and opens the sheet for one of three areas, passing both on through the
 * shared App() state. The date is read from there once, at construction; each button then writes
 * area and date back before the sheet is made, because the sheet loads from them in its own
 * constructor.
 */
#include "entry/area_choice_window.h"

#include "app/app_state.h"
#include "entry/inspection_sheet_window.h"
#include "platform/dates/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"

#include <QLabel>
#include <QPushButton>

AreaChoiceWindow::AreaChoiceWindow() {
    setWindowTitle(QString());
    ui::SetDesignedSize(this, QSize(380, 250));
    // 12 pixels wider than designed, to the left: the right-aligned date keeps its place beside the weekday
    // and "2026年12月31日" fits in a Linux font.
    m_dateLabel =
        ui::MakeTransparentLabel(this, "透明标签1", QRect(116, 40, 100, 16), QStringLiteral("rgb(255, 0, 0)"));
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_weekdayLabel =
        ui::MakeTransparentLabel(this, "透明标签2", QRect(224, 40, 46, 16), QStringLiteral("rgb(255, 0, 0)"));
    QPushButton* boys = ui::MakeButton(this, "按钮1", QStringLiteral("男生寝室"), QRect(56, 80, 80, 48));
    QPushButton* girls = ui::MakeButton(this, "按钮2", QStringLiteral("女生寝室"), QRect(152, 80, 80, 48));
    QPushButton* classroom = ui::MakeButton(this, "按钮3", QStringLiteral("教室卫生区"), QRect(254, 79, 80, 48));
    connect(boys, &QPushButton::clicked, this, &AreaChoiceWindow::OnBoysDormClicked);
    connect(girls, &QPushButton::clicked, this, &AreaChoiceWindow::OnGirlsDormClicked);
    connect(classroom, &QPushButton::clicked, this, &AreaChoiceWindow::OnClassroomClicked);
    // Comes last, since it fills the labels created above.
    OnCreated();
}

void AreaChoiceWindow::OnCreated() {
    m_dateLabel->setText(App().selection.SelectedDateText);
    const int weekday = dates::WeekdayNumber(dates::ParseDateText(App().selection.SelectedDateText));
    App().AreaChoiceWeekdayName = dates::WeekdayName(weekday);
    m_weekdayLabel->setText(App().AreaChoiceWeekdayName);
}

void AreaChoiceWindow::OnBoysDormClicked() { OpenSheet(QStringLiteral("男生寝室")); }
void AreaChoiceWindow::OnGirlsDormClicked() { OpenSheet(QStringLiteral("女生寝室")); }
// This area text has a 、 that the button's caption lacks. The sheet chooses its columns by exact
// comparison, so the caption in its place would give no score fields.
void AreaChoiceWindow::OnClassroomClicked() { OpenSheet(QStringLiteral("教室、卫生区")); }

void AreaChoiceWindow::OpenSheet(const QString& area) {
    App().selection.SelectedArea = area;
    // Day moves in a sheet overwrite SelectedDateText, while the label keeps this window's day.
    // Taking the date from the label starts each new sheet on the day shown here.
    App().selection.SelectedDateText = m_dateLabel->text();
    InspectionSheetWindow sheet;
    ui::ExecModal(&sheet);
}
