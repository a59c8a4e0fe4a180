// Grabs the program's windows and standard boxes, as they look on a working folder, into PNG files
// for the README.
// Usage: make_screenshots <working folder> <output folder>
#include "app/app_look.h"
#include "app/app_state.h"
#include "entry/area_choice_window.h"
#include "entry/inspection_sheet_window.h"
#include "entry/week_days_window.h"
#include "main_window/main_window.h"
#include "platform/dates/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"
#include "platform/ui/translation.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

// Absolute path, set once in main before the first Save, which joins each file name to it.
QString g_output;
// Goes false at the first picture that can't be written and stays so; the remaining pictures are
// still tried, and main turns it into the exit code.
bool g_ok = true;

// Leaves the window shown. Running the pending events first lets layout and painting settle before
// the grab.
void Save(QWidget* window, const QString& name) {
    window->show();
    QApplication::processEvents();
    if (!window->grab().save(QDir(g_output).filePath(name))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(name));
        g_ok = false;
    }
}

// Shows a box through the program's own call; the box is grabbed once it shows and then closed.
void SaveModal(const QString& name, const std::function<void()>& show) {
    // A modal box holds up show() in its own event loop, so the grab has to come from a timer
    // started beforehand. The poll ends only when it finds a visible modal box, so show must open
    // one.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // Stopped before Save, because Save runs the event loop and a further tick there would
        // grab the same box again.
        poll->stop();
        poll->deleteLater();
        Save(box, name);
        // Closing the box ends its event loop, which lets show() return to SaveModal's caller.
        box->close();
    });
    poll->start();
    show();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_screenshots <working folder> <output folder>\n");
        return 2;
    }
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ApplyApplicationLook();
    if (!ui::InstallChineseTranslation())
        std::fprintf(stderr, "Qt's Chinese translation is not installed: the standard boxes are in English\n");
    // Made absolute before setCurrent below; a relative output folder would otherwise be resolved
    // inside the working folder.
    g_output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(g_output);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }

    ResetAppState();
    ui::Script::Start();
    MainWindow window;
    window.OnClockTick();
    Save(&window, QStringLiteral("main_window.png"));

    ui::Script::QueueInput(QString());
    window.OnSettingsClicked();
    SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
    if (settings)
        Save(settings, QStringLiteral("settings_window.png"));

    // From here on the boxes are real ones.
    ui::Script::Stop();
    SaveModal(QStringLiteral("password_box.png"), [&] { ui::AskMaskedInput(&window, QStringLiteral("请输入密码")); });
    SaveModal(QStringLiteral("message_box.png"),
              [&] { ui::AskMessage(settings, QStringLiteral("是否保存原来的数据！！"), ui::Buttons::YesNoCancel); });
    SaveModal(QStringLiteral("backup_file_dialog.png"), [&] { ui::AskSaveFileName(settings); });

    // The second week, its Tuesday, the boys' dormitory, and that week's and month's totals.
    const QString monday = App().WeekStartDates.value(1);
    App().selection.SelectedWeekCaption = window.WeekButton(2)->text();
    App().selection.SelectedDateText = monday;
    {
        WeekDaysWindow days;
        Save(&days, QStringLiteral("week_days_window.png"));
    }
    // One day after the Monday gives the Tuesday; the selection returns to the Monday before the
    // reports.
    App().selection.SelectedDateText = dates::DateText(dates::ParseDateText(monday).addDays(1));
    {
        AreaChoiceWindow areas;
        Save(&areas, QStringLiteral("area_choice_window.png"));
    }
    App().selection.SelectedArea = QStringLiteral("男生寝室");
    {
        InspectionSheetWindow sheet;
        Save(&sheet, QStringLiteral("inspection_sheet.png"));
    }
    App().selection.SelectedDateText = monday;
    {
        TotalsReportWindow report;
        Save(&report, QStringLiteral("week_report.png"));
        SaveModal(QStringLiteral("print_dialog.png"), [&] { report.OnPrintClicked(); });
    }
    {
        MonthlyReportWindow report;
        Save(&report, QStringLiteral("month_report.png"));
    }
    // A missing settings window also gives 1, while a missing translation only prints a warning.
    return g_ok && settings ? 0 : 1;
}
