#include "settings/settings_window.h"

#include "app/app_state.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_view.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/dialogs.h"
#include "settings/settings_grid.h"
#include "settings/skin_number_box.h"
#include "support/work_folder.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using grid::CellType;

class SettingsEditingTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetAppState();
        ui::Script::Start();
        m_folder = std::make_unique<WorkFolder>();
        App().DataDirectory = m_folder->Path();
        m_window = new SettingsWindow();
    }
    void cleanup() {
        delete m_window;
        m_folder.reset();
        ui::Script::Stop();
    }

    void addAndDeleteTouchOnlyAddedRows() {
        grid::GridModel& grid = *m_window->Grid();
        QPushButton* add = m_window->findChild<QPushButton*>(QStringLiteral("按钮3"));
        QPushButton* remove = m_window->findChild<QPushButton*>(QStringLiteral("按钮4"));
        for (const char* name : {"甲班", "乙班", "丙班"}) {
            add->click();
            grid.SetCell(grid.RowCount() - 1, 0, CellType::Text, QString::fromUtf8(name));
        }
        QCOMPARE(grid.RowCount(), 25);

        grid.SetCurrentCell(21, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 25);
        grid.SetCurrentCell(23, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 24);
        QCOMPARE(grid.CellText(22, 0), QStringLiteral("甲班"));
        QCOMPARE(grid.CellText(23, 0), QStringLiteral("丙班"));
        grid.SetCurrentCell(22, 0);
        remove->click();
        QCOMPARE(grid.RowCount(), 23);
        QCOMPARE(grid.CellText(22, 0), QStringLiteral("丙班"));
    }

    void addedClassRowsSurviveSaveAndReloadAndTheirLabelCellsStayProtected() {
        m_window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
        m_window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
        m_window->Grid()->SetCell(23, 0, CellType::Text, QStringLiteral("初三(9)班"));
        m_window->OnSaveAndCloseClicked();
        delete m_window;
        m_window = new SettingsWindow();
        const grid::GridModel& grid = *m_window->Grid();
        QCOMPARE(grid.RowCount(), 24);
        QCOMPARE(grid.CellText(23, 0), QStringLiteral("初三(9)班"));
        QVERIFY(grid.IsProtected(1, 3));
        QVERIFY2(grid.IsProtected(23, 3), "the protection reaches the last loaded row");
        QVERIFY(!grid.IsProtected(23, 0));
    }

    void selectAllSetsAndClearsTheTwentyFlagsOnly() {
        grid::GridModel& grid = *m_window->Grid();
        grid.SetCell(7, 4, CellType::Logical, true);
        QCheckBox* selectAll = m_window->findChild<QCheckBox*>(QStringLiteral("选择框1"));
        QVERIFY(!selectAll->isChecked());
        selectAll->click();
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, true));
        QVERIFY(!settings_grid::ByCurrentTimeFlag(grid));
        selectAll->click();
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, false));
    }

    void byCurrentTimeCellCopiesItsValueIntoTheFlags() {
        grid::GridModel& grid = *m_window->Grid();
        QSignalSpy changes(m_window->GridView(), &grid::GridView::CellChanged);
        grid.SetCurrentCell(21, 4);
        QVERIFY(grid.setData(grid.index(21, 4), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, true));
        QCOMPARE(changes.count(), 1); // "the handler's own writes raise nothing"

        grid.SetCurrentCell(5, 4); // a single week flag afterwards changes only itself
        QVERIFY(grid.setData(grid.index(5, 4), Qt::Unchecked, Qt::CheckStateRole));
        QVector<bool> expected(20, true);
        expected[4] = false;
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), expected);

        grid.SetCurrentCell(21, 4);
        QVERIFY(grid.setData(grid.index(21, 4), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(settings_grid::WeekDisabledFlags(grid), QVector<bool>(20, false));
    }

    void skinStepIsAppliedAndStoredAtOnce() {
        delete m_window;
        QVERIFY(ini::WriteItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin"), QStringLiteral("5")));
        m_window = new SettingsWindow();
        SkinNumberBox* box = m_window->findChild<SkinNumberBox*>();
        QCOMPARE(box->Text(), QStringLiteral("5"));
        QVERIFY(box->Edit()->isReadOnly());
        const QString before = qApp->styleSheet();
        box->StepBy(1);
        QCOMPARE(box->Text(), QStringLiteral("6"));
        QCOMPARE(ini::ReadItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin")), QStringLiteral("6"));
        QVERIFY(qApp->styleSheet() != before);
        box->SetText(QStringLiteral("33"));
        box->StepBy(1);
        QCOMPARE(box->Text(), QStringLiteral("33"));
        box->SetText(QString());
        box->StepBy(-1);
        QCOMPARE(box->Text(), QStringLiteral("1"));
        box->StepBy(5);
        QCOMPARE(box->Text(), QStringLiteral("6"));

        delete m_window; // closed without saving
        m_window = nullptr;
        QCOMPARE(ini::ReadItem(IniFilePath(), QStringLiteral("sys"), QStringLiteral("skin")), QStringLiteral("6"));
    }

    void failedSaveSaysSoAndKeepsTheEdits() {
        QVERIFY(QDir(m_folder->Path()).mkdir(QStringLiteral("data"))); // the settings file cannot be written
        m_window->Grid()->SetCell(1, 0, CellType::Text, QStringLiteral("一班"));
        m_window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        QCOMPARE(ui::Script::Asked().size(), 1);
        QVERIFY(ui::Script::Asked().first().contains(QStringLiteral("未能保存")));
        QCOMPARE(m_window->Grid()->CellText(1, 0), QStringLiteral("一班"));
        QVERIFY2(m_window->Grid()->CellText(2, 2).isEmpty(), "the stored password never shows in the grid");
    }

private:
    std::unique_ptr<WorkFolder> m_folder;
    SettingsWindow* m_window = nullptr;
};

QTEST_MAIN(SettingsEditingTest)
#include "settings_editing_guitest.moc"
