// Grabs the program's windows and standard boxes, as they look on a working folder, into PNG files
// for the README.
// Usage: make_screenshots <working folder> <output folder>
//        make_screenshots --screen <width>x<height> <working folder> <output folder>
// The second form shows the inspection sheet and the week report as they open on a screen of that size
// with a 40-pixel taskbar at its foot, each as a picture of the whole screen (for example
// inspection_sheet_1366x768.png): the window with the caption bar and edges the design counts with.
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
#include "platform/ui/window_placement.h"
#include "reports/monthly_report_window.h"
#include "reports/totals_report_window.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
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

constexpr int kTaskbarHeight = 40;

// An offscreen screen whose whole area is what a screen of that size leaves above its taskbar. It tells
// no window frame, so the windows count with the designed one, as under Windows.
bool UseScreen(const QSize& screen, QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    const QString json = QStringLiteral("{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"screen\", \"x\": 0, "
                                        "\"y\": 0, \"width\": %1, \"height\": %2}]}")
                             .arg(screen.width())
                             .arg(screen.height() - kTaskbarHeight);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(json.toUtf8()) < 0 || !file.flush())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    return true;
}

// The whole screen with the window where it opened: desktop, taskbar, the window's caption bar and edges
// drawn around what the window shows.
void SaveOnScreen(QWidget* window, const QString& name) {
    window->show();
    QApplication::processEvents();
    const QRect available = window->screen()->availableGeometry();
    QImage picture(available.width(), available.height() + kTaskbarHeight, QImage::Format_RGB32);
    picture.fill(QColor(58, 110, 165));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, available.height(), available.width(), kTaskbarHeight), QColor(30, 30, 30));
    const QMargins frame = ui::DesignedFrameMargins();
    const QRect outer(window->frameGeometry().topLeft(), window->size().grownBy(frame));
    const QRect taskbar(0, available.height(), available.width(), kTaskbarHeight);
    painter.setPen(Qt::white);
    painter.drawText(taskbar.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("%1 × %2").arg(available.width()).arg(available.height() + kTaskbarHeight));
    painter.fillRect(outer, QColor(0, 84, 166));
    painter.drawPixmap(outer.topLeft() + QPoint(frame.left(), frame.top()), window->grab());
    painter.end();
    if (!picture.save(QDir(g_output).filePath(name))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(name));
        g_ok = false;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QSize screen;
    if (argc == 5 && QString::fromLatin1(argv[1]) == QLatin1String("--screen")) {
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(argv[2]));
        if (size.hasMatch())
            screen = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_screenshots [--screen <width>x<height>] <working folder> <output folder>\n");
        return 2;
    }
    QTemporaryDir screenFolder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (screen.isValid() && !UseScreen(screen, screenFolder)) {
        std::fprintf(stderr, "could not describe the screen\n");
        return 1;
    }
    QApplication application(argc, argv);
    ApplyApplicationLook();
    if (!ui::InstallChineseTranslation())
        std::fprintf(stderr, "Qt's Chinese translation is not installed: the standard boxes are in English\n");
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
    // The second week, its Tuesday, the boys' dormitory, and that week's and month's totals.
    const QString monday = App().WeekStartDates.value(1);
    const QString tuesday = dates::DateText(dates::ParseDateText(monday).addDays(1));

    if (screen.isValid()) {
        const QString suffix = QStringLiteral("_%1x%2.png").arg(screen.width()).arg(screen.height());
        App().selection.SelectedWeekCaption = window.WeekButton(2)->text();
        App().selection.SelectedDateText = tuesday;
        App().selection.SelectedArea = QStringLiteral("男生寝室");
        {
            InspectionSheetWindow sheet;
            SaveOnScreen(&sheet, QStringLiteral("inspection_sheet") + suffix);
        }
        App().selection.SelectedDateText = monday;
        {
            TotalsReportWindow report;
            SaveOnScreen(&report, QStringLiteral("week_report") + suffix);
        }
        return g_ok ? 0 : 1;
    }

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

    App().selection.SelectedWeekCaption = window.WeekButton(2)->text();
    App().selection.SelectedDateText = monday;
    {
        WeekDaysWindow days;
        Save(&days, QStringLiteral("week_days_window.png"));
    }
    App().selection.SelectedDateText = tuesday;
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
    return g_ok && settings ? 0 : 1;
}
