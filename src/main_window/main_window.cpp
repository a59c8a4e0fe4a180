#include "main_window/main_window.h"

#include "app/app_state.h"
#include "calendar/week_calendar.h"
#include "entry/week_days_window.h"
#include "platform/dates/dates.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/skin/skin.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"
#include "reports/totals_report_window.h"
#include "settings/password_rules.h"
#include "settings/settings_grid.h"
#include "settings/settings_window.h"
#include "store/read_failure.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// Left and top of each week button inside the group box, by column and by row.
constexpr int kButtonLefts[] = {16, 200, 368, 544};
constexpr int kButtonTops[] = {24, 98, 172, 248, 320};

// Left and top of each date label inside the group box, weeks 1 to 20.
constexpr QPoint kLabelPositions[] = {
    {53, 51},   {234, 51},  {405, 51},  {577, 51},  {54, 125},  {235, 125}, {404, 125},
    {581, 125}, {53, 198},  {238, 198}, {403, 200}, {578, 199}, {53, 276},  {238, 276},
    {406, 276}, {581, 276}, {51, 346},  {235, 346}, {403, 346}, {580, 347},
};

QFont HeadingFont() {
    QFont font;
    // The traditional clerical face, with Chinese fonts found on Linux after it.
    font.setFamilies({QStringLiteral("华文隶书"), QStringLiteral("STLiti"), QStringLiteral("LiSu"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(32);
    font.setWeight(QFont::Normal);
    return font;
}

// True while a message box or file dialog of the settings window waits for an answer.
bool SettingsWindowIsAsking() {
    const SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Find();
    for (const QWidget* widget = QApplication::activeModalWidget(); settings && widget; widget = widget->parentWidget())
        if (widget == settings)
            return true;
    return false;
}

} // namespace

MainWindow::MainWindow(std::shared_ptr<Clock> clock) : QWidget(nullptr), m_clock(std::move(clock)) {
    ui::SingleWindow<MainWindow>::Register(this);
    setWindowTitle(QStringLiteral("卫生检查评分"));
    ui::SetDesignedSize(this, QSize(745, 508));
    BuildUnits();
    OnCreated();
}

MainWindow::~MainWindow() {
    ui::SingleWindow<SettingsWindow>::Close();
    ui::SingleWindow<MainWindow>::Forget(this);
}

void MainWindow::BuildUnits() {
    m_heading = ui::MakeTransparentLabel(this, QStringLiteral("透明标签"), QRect(8, 5, 600, 56),
                                         QStringLiteral("rgb(0, 136, 255)"));
    m_heading->setFont(HeadingFont());
    m_clockLabel =
        ui::MakeTransparentLabel(this, QStringLiteral("透明标签21"), QRect(557, 29, 168, 24), QStringLiteral("black"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(-3, 50, 744, 374);

    for (int n = 1; n <= week_calendar::WeekCount; ++n) {
        const int row = (n - 1) / 4;
        const int column = (n - 1) % 4;
        QPushButton* button = ui::MakeButton(group, QStringLiteral("按%1").arg(n), week_calendar::WeekCaption(n),
                                             QRect(n == 20 ? 545 : kButtonLefts[column], kButtonTops[row], 152, 30));
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, [this, n] { OnWeekClicked(n); });
        m_weekButtons << button;

        // 20 pixels wider than designed, about the same centre, so that "2026年12月28日" fits in a Linux font.
        QLabel* label = ui::MakeTransparentLabel(group, QStringLiteral("透明标签%1").arg(n),
                                                 QRect(kLabelPositions[n - 1] - QPoint(10, 0), QSize(100, 24)),
                                                 QStringLiteral("rgb(255, 0, 0)"));
        label->setAlignment(Qt::AlignCenter);
        m_weekLabels << label;
    }

    QPushButton* termTotal =
        ui::MakeButton(this, QStringLiteral("按钮6"), QStringLiteral("学期总计"), QRect(424, 429, 80, 24));
    connect(termTotal, &QPushButton::clicked, this, &MainWindow::OnTermTotalClicked);

    QPushButton* settings =
        ui::MakeButton(this, QStringLiteral("按钮1"), QStringLiteral("设置"), QRect(520, 429, 80, 24));
    connect(settings, &QPushButton::clicked, this, &MainWindow::OnSettingsClicked);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("状态条1"));
    statusBar->setGeometry(0, 455, 739, 20);
    statusBar->setSizeGripEnabled(false);

    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("时钟1"));
    m_tickTimer->setInterval(1000);
    connect(m_tickTimer, &QTimer::timeout, this, &MainWindow::OnClockTick);
    m_tickTimer->start();

    // The pause after the "23:59:58" tick is a single-shot timer, so the window keeps answering.
    m_midnightPause = new QTimer(this);
    m_midnightPause->setSingleShot(true);
    m_midnightPause->setInterval(5000);
    connect(m_midnightPause, &QTimer::timeout, this, &MainWindow::OnMidnightPauseElapsed);
}

void MainWindow::OnCreated() {
    // Read once: a large sys.ini would otherwise be read and parsed for every item.
    const ini::Items sysIni = ini::ReadItems(IniFilePath());
    skin::ApplySkin(skin::SkinNumberFromText(sysIni.Value(QStringLiteral("sys"), QStringLiteral("skin"))));
    m_heading->setText(sysIni.Value(QStringLiteral("sys"), QStringLiteral("标题")));
    App().DataDirectory = QDir::currentPath();

    // A database that cannot be read gives no week-one Monday, as one without records does: no dates, and
    // no week button enabled. The user is told why, once.
    store::ReadFailure failure;
    const std::optional<QDate> weekOne =
        week_calendar::ReadWeekOneMonday(DataFile(QStringLiteral("sys.mdb")), &failure);
    App().WeekStartDates = week_calendar::BuildWeekStartDates(weekOne);
    for (int n = 1; n <= week_calendar::WeekCount; ++n)
        m_weekLabels[n - 1]->setText(App().WeekStartDates.value(n - 1));

    ApplyWeekButtonRules();
    if (failure.Failed())
        TellReadFailureOnce(failure);
}

void MainWindow::TellReadFailureOnce(const store::ReadFailure& failure) {
    // The set-up runs again every midnight; a cause already told is not told again in this run.
    const QString cause = store::ReadFailureCause(failure.kind);
    if (m_toldReadCauses.contains(cause))
        return;
    m_toldReadCauses.insert(cause);
    ui::ShowMessage(this,
                    store::ReadFailedMessage(failure, QStringLiteral("各周的日期无法显示，周按钮暂时都不能使用。")));
}

SettingsWindow* MainWindow::LoadSettingsWindow() {
    SettingsWindow* settings = ui::SingleWindow<SettingsWindow>::Load();
    // "保存退出" runs the set-up again once the settings are stored.
    connect(settings, &SettingsWindow::SettingsSaved, this, &MainWindow::OnCreated, Qt::UniqueConnection);
    return settings;
}

void MainWindow::ApplyWeekButtonRules() {
    SettingsWindow* settings = LoadSettingsWindow();
    const grid::GridModel& grid = *settings->Grid();
    QVector<bool> previous;
    for (QPushButton* button : m_weekButtons)
        previous << button->isEnabled();
    const QVector<bool> enabled = week_calendar::WeekButtonStates(previous, settings_grid::WeekDisabledFlags(grid),
                                                                  settings_grid::ByCurrentTimeFlag(grid),
                                                                  App().WeekStartDates, m_clock->Now().date());
    for (int n = 0; n < week_calendar::WeekCount; ++n)
        m_weekButtons[n]->setEnabled(enabled[n]);
    ui::SingleWindow<SettingsWindow>::Close();
}

void MainWindow::OnClockTick() {
    const QDateTime now = m_clock->Now();
    m_clockLabel->setText(ClockText(now));
    if (IsMidnightRefreshTick(now) && !m_midnightPause->isActive())
        m_midnightPause->start();
}

void MainWindow::OnMidnightPauseElapsed() {
    // Closing the settings window under one of its own boxes would destroy the box while its handler still
    // waits for the answer; the refresh waits until the question is answered.
    if (SettingsWindowIsAsking()) {
        m_midnightPause->start();
        return;
    }
    for (QPushButton* button : m_weekButtons)
        button->setEnabled(false);
    OnCreated();
}

void MainWindow::OnWeekClicked(int weekNumber) {
    // A week button is enabled only on a week with a date; never read past the dates or open an empty one.
    if (weekNumber < 1 || weekNumber > App().WeekStartDates.size() || App().WeekStartDates[weekNumber - 1].isEmpty())
        return;
    App().selection.SelectedWeekCaption = m_weekButtons[weekNumber - 1]->text();
    App().selection.SelectedDateText = App().WeekStartDates[weekNumber - 1];
    WeekDaysWindow days;
    ui::ExecModal(&days);
}

void MainWindow::OnTermTotalClicked() {
    App().selection.SelectedDateText = TermMarker;
    TotalsReportWindow report;
    ui::ExecModal(&report);
}

void MainWindow::OnSettingsClicked() {
    LoadSettingsWindow();
    const QString entry = ui::AskMaskedInput(this, QStringLiteral("请输入密码"));
    // The midnight refresh may have closed the window while the box was open: it is then loaded anew from
    // the settings file, and the entry is checked against the password stored there.
    SettingsWindow* settings = LoadSettingsWindow();
    if (settings->isVisible()) {
        // Already shown: a matching entry changes nothing, a wrong one shows nothing.
        return;
    }
    const QString stored = settings_grid::SettingsPassword(*settings->Grid());
    if (!password_rules::Matches(entry, stored))
        return;
    settings->KeepPasswordAside(password_rules::ValueToKeepAside(entry, stored));
    settings->Grid()->SetCell(settings_grid::PasswordRow, settings_grid::PasswordColumn, grid::CellType::Text,
                              QString());
    settings->show();
}
