// Grabs the program's windows, as they look on a working folder, into PNG files for the README.
// Usage: make_screenshots <working folder> <output folder>
#include "app/app_look.h"
#include "app/app_state.h"
#include "entry/inspection_sheet_window.h"
#include "main_window/main_window.h"
#include "platform/dates/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"
#include "reports/totals_report_window.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace {

bool Save(QWidget* window, const QString& folder, const QString& name) {
    window->show();
    QApplication::processEvents();
    return window->grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_screenshots <working folder> <output folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ApplyApplicationLook();
    const QString output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(output);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }

    ResetAppState();
    ui::Script::Start();
    MainWindow window;
    window.OnClockTick();
    bool ok = Save(&window, output, QStringLiteral("main_window.png"));

    ui::Script::QueueInput(QString());
    window.OnSettingsClicked();
    if (SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find())
        ok = Save(settings, output, QStringLiteral("settings_window.png")) && ok;

    // The second week's Tuesday, boys' dormitory, and that week's totals.
    App().selection.SelectedWeekCaption = window.WeekButton(2)->text();
    App().selection.SelectedDateText = dates::DateText(dates::ParseDateText(App().WeekStartDates.value(1)).addDays(1));
    App().selection.SelectedArea = QStringLiteral("男生寝室");
    {
        InspectionSheetWindow sheet;
        ok = Save(&sheet, output, QStringLiteral("inspection_sheet.png")) && ok;
    }
    App().selection.SelectedDateText = App().WeekStartDates.value(1);
    {
        TotalsReportWindow report;
        ok = Save(&report, output, QStringLiteral("week_report.png")) && ok;
    }
    return ok ? 0 : 1;
}
