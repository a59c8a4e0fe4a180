#include "settings/settings_window.h"

#include "app/app_state.h"
#include "platform/files/atomic_file.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ini/ini_file.h"
#include "platform/skin/skin.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"
#include "platform/ui/units.h"
#include "platform/ui/window_size.h"
#include "settings/password_rules.h"
#include "settings/settings_files.h"
#include "settings/settings_grid.h"
#include "settings/skin_number_box.h"
#include "store/backup_target.h"
#include "store/database_failure.h"
#include "store/database_files.h"
#include "store/term_build.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

SettingsWindow::SettingsWindow()
    : QWidget(nullptr, Qt::Window),
      m_gridModel(new grid::GridModel(settings_grid::InitialRowCount, settings_grid::ColumnCount, this)) {
    // Qt deletes the object after it closes, so the window has to be created with new, and a
    // pointer kept elsewhere is invalid from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while this window is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString());
    ui::SetDesignedGeometry(this, QPoint(50, 50), QSize(490, 469));
    // The widgets come first because OnCreated writes into them. Their signals are connected by
    // then, so what a field emits while it is being filled already reaches the handlers.
    BuildUnits();
    OnCreated();
}

// Also covers a window that is destroyed without having received a close event.
SettingsWindow::~SettingsWindow() { ui::SingleWindow<SettingsWindow>::Forget(this); }

void SettingsWindow::BuildUnits() {
    QLabel* hint = ui::MakeLabel(
        this, "标签1", QStringLiteral("设置好班级及起始日期、周数点击重建数据据可重建数据（起启日期、周数第一行有效）"),
        QRect(9, 10, 471, 16));
    hint->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    m_gridView = new grid::GridView(m_gridModel, this);
    m_gridView->setObjectName(QStringLiteral("高级表格1"));
    m_gridView->setGeometry(16, 32, 352, 344);

    ui::MakeLabel(this, "标签4", QStringLiteral("设置密码"), QRect(400, 51, 56, 16));
    // OnCreated does not fill this box, so an empty box at saving means that no new password was
    // typed.
    m_newPassword = new QLineEdit(this);
    m_newPassword->setObjectName(QStringLiteral("编辑框4"));
    m_newPassword->setGeometry(376, 72, 96, 24);
    m_newPassword->setEchoMode(QLineEdit::Password);

    ui::MakeLabel(this, "标签2", QStringLiteral("标题设置"), QRect(400, 96, 56, 24));
    m_heading = new QPlainTextEdit(this);
    m_heading->setObjectName(QStringLiteral("编辑框2"));
    m_heading->setGeometry(376, 128, 96, 48);

    ui::MakeLabel(this, "标签3", QStringLiteral("备注设置"), QRect(400, 176, 48, 24));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("编辑框3"));
    m_remarks->setGeometry(376, 208, 96, 88);

    QPushButton* save = ui::MakeButton(this, "按钮1", QStringLiteral("保存退出"), QRect(400, 312, 56, 32));
    QPushButton* rebuild = ui::MakeButton(this, "按钮5", QStringLiteral("重建数据库"), QRect(40, 384, 72, 32));
    QPushButton* load = ui::MakeButton(this, "按钮7", QStringLiteral("载入数据库"), QRect(128, 384, 72, 32));
    QPushButton* add = ui::MakeButton(this, "按钮3", QStringLiteral("添加"), QRect(216, 392, 48, 24));
    QPushButton* remove = ui::MakeButton(this, "按钮4", QStringLiteral("删除"), QRect(264, 392, 56, 24));

    m_selectAll = new QCheckBox(QStringLiteral("全选"), this);
    m_selectAll->setObjectName(QStringLiteral("选择框1"));
    m_selectAll->setGeometry(324, 392, 56, 16);

    ui::MakeLabel(this, "透明标签1", QStringLiteral("皮肤"), QRect(385, 383, 24, 24));
    m_skinNumber = new SkinNumberBox(this);
    // The adjuster's arrows lie inside the box's designed rectangle.
    m_skinNumber->setGeometry(416, 383, 40, 24);

    connect(save, &QPushButton::clicked, this, &SettingsWindow::OnSaveAndCloseClicked);
    connect(rebuild, &QPushButton::clicked, this, &SettingsWindow::OnRebuildDatabaseClicked);
    connect(load, &QPushButton::clicked, this, &SettingsWindow::OnLoadDatabaseClicked);
    connect(add, &QPushButton::clicked, this, &SettingsWindow::OnAddRowClicked);
    connect(remove, &QPushButton::clicked, this, &SettingsWindow::OnDeleteRowClicked);
    // The clicked signal comes from the user's action, not from a setChecked call in code.
    connect(m_selectAll, &QCheckBox::clicked, this, &SettingsWindow::OnSelectAllClicked);
    connect(m_gridView, &grid::GridView::CellChanged, this, &SettingsWindow::OnGridCellChanged);
    connect(m_skinNumber, &SkinNumberBox::ContentChanged, this, &SettingsWindow::OnSkinNumberChanged);
}

void SettingsWindow::OnCreated() {
    const ini::Items sysIni = ini::ReadItems(IniFilePath(), &m_iniReadError);
    m_skinNumber->SetText(sysIni.Value(QStringLiteral("sys"), QStringLiteral("skin")));
    m_heading->setPlainText(sysIni.Value(QStringLiteral("sys"), QStringLiteral("标题")));
    m_remarks->setPlainText(sysIni.Value(QStringLiteral("sys"), QStringLiteral("备注")));
    settings_grid::WriteFixedCells(*m_gridModel);
    // What can be read of the settings file; what could not is told once the window is shown.
    m_dataReading = grid::ReadGridFile(DataFile(QStringLiteral("data")));
    if (m_dataReading.content) {
        m_gridModel->SetFileContent(std::move(*m_dataReading.content));
        m_dataReading.content.reset();
    }
    settings_grid::CompleteLoadedGrid(*m_gridModel);
    settings_grid::ProtectLabelColumn(*m_gridModel);
    settings_grid::FitLabelColumn(*m_gridModel);
}

void SettingsWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && !m_readProblemsTold) {
        m_readProblemsTold = true;
        TellReadProblems();
    }
}

void SettingsWindow::TellReadProblems() {
    QString keepError;
    if (settings_files::MustBeKeptAside(m_dataReading))
        settings_files::KeepAside(DataFile(QStringLiteral("data")), &m_keptAsideData, &keepError);
    QStringList told;
    for (const QString& message : {settings_files::IniReadMessage(m_iniReadError),
                                   settings_files::DataReadMessage(m_dataReading, m_keptAsideData, keepError)}) {
        if (!message.isEmpty())
            told << message;
    }
    if (!told.isEmpty())
        ui::ShowMessage(this, told.join(QStringLiteral("\n\n")));
}

void SettingsWindow::OnSaveAndCloseClicked() {
    QString error;
    // A damaged data whose copy could not be kept aside at opening gets another try.
    if (m_keptAsideData.isEmpty() && settings_files::MustBeKeptAside(m_dataReading))
        settings_files::KeepAside(DataFile(QStringLiteral("data")), &m_keptAsideData, &error);
    const QString refused = settings_files::SaveRefusal(m_iniReadError, m_dataReading, m_keptAsideData);
    if (!refused.isEmpty()) {
        ui::ShowMessage(this, QStringLiteral("设置未能保存，窗口保持打开。\n") + refused +
                                  (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
        return;
    }
    const std::optional<QString> password = password_rules::ValueToStore(m_newPassword->text(), m_keptAsidePassword);
    if (!password) {
        // Nothing is stored: without the hash the settings would be stored with no password at all.
        ui::ShowMessage(this, QStringLiteral("密码无法加密（内存不足或加密库出错），设置未保存，窗口保持打开。"));
        return;
    }
    m_gridModel->SetCell(settings_grid::PasswordRow, settings_grid::PasswordColumn, grid::CellType::Text, *password);
    const QList<std::pair<QString, QString>> items = {{QStringLiteral("标题"), m_heading->toPlainText()},
                                                      {QStringLiteral("备注"), m_remarks->toPlainText()}};
    QVector<files::FileBytes> writes(2);
    writes[0].path = IniFilePath();
    writes[1].path = DataFile(QStringLiteral("data"));
    writes[1].bytes = grid::EncodeGridFile(m_gridModel->FileContent());
    int replaced = 0;
    // Both new files are whole on disk before either replaces the old one.
    const bool saved = ini::FileBytesWithItems(writes[0].path, QStringLiteral("sys"), items, &writes[0].bytes, &error) &&
                       files::WriteFilesTogether(writes, &replaced, &error);
    if (!saved) {
        // Closing now would lose every edit the user believes stored: say so and keep the window.
        m_gridModel->SetCell(settings_grid::PasswordRow, settings_grid::PasswordColumn, grid::CellType::Text,
                             QString());
        ui::ShowMessage(this, settings_files::NotStoredMessage(replaced, error));
        return;
    }
    emit SettingsSaved();
}

void SettingsWindow::OnRebuildDatabaseClicked() {
    // Settings the build would refuse are told before anything is touched (records with a
    // meaningless date would be garbage).
    const QStringList classes = settings_grid::ClassColumnTexts(*m_gridModel);
    const QDate startDate = settings_grid::TermStartDate(*m_gridModel);
    const QString weekCount = settings_grid::WeekCountText(*m_gridModel);
    const QString refused = store::TermInputError(classes, startDate, weekCount);
    if (!refused.isEmpty()) {
        ui::ShowMessage(this, refused + QStringLiteral("，数据库未重建。"));
        return;
    }
    const ui::Answer answer = ui::AskMessage(this, QStringLiteral("是否保存原来的数据！！"), ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Cancel)
        return;
    const QString database = DataFile(QStringLiteral("sys.mdb"));
    QString error;
    if (answer == ui::Answer::No) {
        if (!store::BuildTermOnTemplate(DataFile(QStringLiteral("sys.dat")), database, classes, startDate, weekCount,
                                        &error))
            ui::ShowMessage(this, QStringLiteral("数据库未重建，原来的数据没有改变。\n") + error);
        return;
    }
    // Keeping the old data needs a database to keep them in; without one there is nothing to back up.
    if (!QFileInfo(database).isFile()) {
        ui::ShowMessage(this, QStringLiteral("没有可以保留原来数据的数据库，未添加任何记录。\n") +
                                  store::DatabaseFailureText(db::ErrorKind::Missing) +
                                  QStringLiteral("\n选择“否”可以用空白数据库重建。"));
        return;
    }
    // The old records stay whatever the backup does, so the build goes on after a failed copy; a name
    // that would overwrite one of the program's own files stops everything.
    const BackupStep backup = OfferDatabaseBackup(QStringLiteral("数据库未重建"), &error);
    if (backup == BackupStep::Refused)
        return;
    if (backup == BackupStep::Failed)
        ui::ShowMessage(this, QStringLiteral("数据备份失败，原来的数据仍保留在数据库中。\n") + error);
    bool locked = false;
    if (!store::IsUsableDatabase(database, &error, &locked)) {
        // "否" replaces the file without a backup; a locked file is only to be waited for.
        const QString way = locked ? QString()
                            : backup == BackupStep::Made
                                ? QStringLiteral("\n选择“否”可以用空白数据库重建，备份中保留着原来的文件。")
                                : QStringLiteral("\n选择“否”可以用空白数据库重建，但原来的文件会被替换；"
                                                 "要保留它，请先选择“是”并保存备份。");
        ui::ShowMessage(this, QStringLiteral("没有可以保留原来数据的数据库，未添加任何记录。\n") + error + way);
        return;
    }
    if (!store::BuildTermRecords(database, classes, startDate, weekCount, &error))
        ui::ShowMessage(this, QStringLiteral("数据库重建失败，未添加任何记录。\n") + error);
}

void SettingsWindow::OnLoadDatabaseClicked() {
    QString error;
    if (ui::AskMessage(this, QStringLiteral("是否保存原来的数据！！"), ui::Buttons::YesNo) == ui::Answer::Yes) {
        // Without the backup that was asked for, the database is not replaced.
        const BackupStep backup = OfferDatabaseBackup(QStringLiteral("数据库未载入"), &error);
        if (backup == BackupStep::Refused)
            return;
        if (backup == BackupStep::Failed) {
            ui::ShowMessage(this, QStringLiteral("数据备份失败，数据库未载入。\n") + error);
            return;
        }
    }
    const QString chosen = ui::AskOpenFileName(this);
    if (chosen.isEmpty()) {
        ui::ShowMessage(this, QStringLiteral("载入失败！！！"));
        return;
    }
    const bool loaded = store::LoadDatabase(chosen, DataFile(QStringLiteral("sys.mdb")), &error);
    // The reason follows on the next lines, so the user knows whether to pick another file or free the disk.
    ui::ShowMessage(this, loaded ? QStringLiteral("载入成功！！！") : QStringLiteral("载入失败！！！\n") + error);
}

SettingsWindow::BackupStep SettingsWindow::OfferDatabaseBackup(const QString& stopped, QString* error) {
    const QString backup = ui::AskSaveFileName(this);
    // A cancelled dialog makes no backup, and that is no failure.
    if (backup.isEmpty())
        return BackupStep::NotMade;
    const QString database = DataFile(QStringLiteral("sys.mdb"));
    const QString refused = store::RefusedBackupTarget(QFileInfo(database).absolutePath(), backup);
    if (!refused.isEmpty()) {
        ui::ShowMessage(this, QStringLiteral("备份没有保存，%1。\n").arg(stopped) + refused);
        return BackupStep::Refused;
    }
    QString damage;
    if (!store::SaveDatabaseBackup(database, backup, error, &damage))
        return BackupStep::Failed;
    // The user keeps the damaged file's bytes and goes on; what is wrong with it is said once, here.
    if (!damage.isEmpty())
        ui::ShowMessage(this,
                        QStringLiteral("原来的数据库有问题，备份 %1 是它按原样复制的副本，与它的每个字节都相同。\n")
                                .arg(QFileInfo(backup).fileName()) +
                            damage);
    return BackupStep::Made;
}

void SettingsWindow::OnAddRowClicked() { m_gridModel->InsertRow(); }

void SettingsWindow::OnDeleteRowClicked() {
    const int row = m_gridModel->CurrentRow();
    // Rows 0 to 21 hold the headers, the week flags, the password and the current-time flag, which
    // are read by fixed row number. Deleting one would shift the rows below it, so row 22 is the
    // first that can go. In a grid of 22 rows nothing is deleted.
    if (row > settings_grid::ByCurrentTimeRow)
        m_gridModel->DeleteRow(row);
}

void SettingsWindow::OnSelectAllClicked() {
    // The box's new state is written to rows 1 to 20; the current-time flag in row 21 keeps its
    // value.
    const bool on = m_selectAll->isChecked();
    for (int week = 1; week <= settings_grid::WeekRows; ++week)
        m_gridModel->SetCell(week, settings_grid::FlagColumn, grid::CellType::Logical, on);
}

// The signal's row and column are ignored, and the grid's current cell decides instead. With the
// current cell at row 21, column 4, a ticked flag ticks weeks 1 to 20 and a cleared one clears
// them. Changes made while another cell is current are not spread.
void SettingsWindow::OnGridCellChanged(int, int) {
    if (m_gridModel->CurrentRow() != settings_grid::ByCurrentTimeRow ||
        m_gridModel->CurrentColumn() != settings_grid::FlagColumn)
        return;
    const bool value = settings_grid::ByCurrentTimeFlag(*m_gridModel);
    for (int week = 1; week <= settings_grid::WeekRows; ++week)
        m_gridModel->SetCell(week, settings_grid::FlagColumn, grid::CellType::Logical, value);
}

void SettingsWindow::OnSkinNumberChanged() {
    // Applied before it is stored, so the chosen skin is in use for this run even when writing
    // sys.ini fails.
    skin::ApplySkin(skin::SkinNumberFromText(m_skinNumber->Text()));
    QString error;
    // The box's text is stored as it stands; the number derived from it serves only to apply the
    // skin.
    if (!ini::WriteItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin"), m_skinNumber->Text(), &error))
        ui::ShowMessage(this, QStringLiteral("皮肤编号未能保存到 sys.ini，下次启动仍用原来的皮肤。\n") + error);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Closing by the close box discards the window and its unsaved edits.
    ui::SingleWindow<SettingsWindow>::Forget(this);
    // Accepting lets the close go through, after which WA_DeleteOnClose has the window deleted and
    // its destructor run.
    event->accept();
}
