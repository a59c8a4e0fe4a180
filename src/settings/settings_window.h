#pragma once

#include "platform/grid/grid_file.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SkinNumberBox;

namespace grid {
class GridModel;
class GridView;
} // namespace grid

// Where the term is set up: class list, start date, week count, week flags, password, heading,
// remarks and skin, and the buttons that rebuild and load the inspection database. Loaded hidden;
// shown only after the password matched.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow();
    ~SettingsWindow() override;

    void OnCreated();
    void OnSaveAndCloseClicked();
    void OnRebuildDatabaseClicked();
    void OnLoadDatabaseClicked();
    void OnAddRowClicked();
    void OnDeleteRowClicked();
    void OnSelectAllClicked();
    void OnGridCellChanged(int row, int column);
    void OnSkinNumberChanged();
    // Shown for the first time: tells what could not be read of data and sys.ini.
    void setVisible(bool visible) override;

    grid::GridModel* Grid() const { return m_gridModel; }
    grid::GridView* GridView() const { return m_gridView; }

    // The stored password held while the window is shown (cell (2,2) is blank then).
    const QString& KeptAsidePassword() const { return m_keptAsidePassword; }
    void KeepPasswordAside(const QString& value) { m_keptAsidePassword = value; }

signals:
    // "保存退出" has stored the heading, the remarks and the grid; the main window runs its set-up,
    // which closes this window.
    void SettingsSaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildUnits();
    enum class BackupStep {
        // The save dialog was cancelled.
        NotMade,
        Made,
        // The copy failed; error says why.
        Failed,
        // The chosen name is one of the program's own files: told here, and the step goes no further.
        Refused,
    };
    // The save dialog and a byte copy of sys.mdb under the chosen name. Tells the refused name
    // (stopped says what was not done) and a damaged sys.mdb that was copied as it is; the caller tells
    // a failure.
    BackupStep OfferDatabaseBackup(const QString& stopped, QString* error);
    // A data that was not read whole is kept aside under another name, and both files' read problems told.
    void TellReadProblems();

    grid::GridModel* m_gridModel;
    grid::GridView* m_gridView;
    QLineEdit* m_newPassword;
    QPlainTextEdit* m_heading;
    QPlainTextEdit* m_remarks;
    QCheckBox* m_selectAll;
    SkinNumberBox* m_skinNumber;
    QString m_keptAsidePassword;
    // How data and sys.ini read when the window was made, and the name of data's copy kept aside.
    grid::GridFileReading m_dataReading;
    QString m_iniReadError;
    QString m_keptAsideData;
    bool m_readProblemsTold = false;
};
