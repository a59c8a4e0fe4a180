#pragma once

#include "platform/db/connection.h"
#include "platform/db/record_set.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ui {
class ScreenFit;
} // namespace ui

namespace grid {
class GridModel;
class GridView;
} // namespace grid

// The inspection sheet: the scores of one day (SelectedDateText) for one area (SelectedArea), one row
// per record of that day, with "保存", "前一天" and "后一天". Opened modally; the constructor loads it.
class InspectionSheetWindow : public QDialog {
    Q_OBJECT
public:
    InspectionSheetWindow();
    ~InspectionSheetWindow() override;

    // The load: labels, columns and the rows of the day. Runs again after each day move.
    void OnCreated();
    void OnSaveClicked();
    // The save of "保存", also used by the day moves and the closing question. A save that stores
    // nothing says so and returns false; the grid and SheetModified stay as they were.
    bool SavePendingChanges();
    void OnGridChanged();
    void OnGridKeyDown(int key, int modifiers);
    void OnPreviousDayClicked();
    void OnNextDayClicked();
    // Asks "是否保存！" when there are unsaved edits; runs once as the sheet closes. False when the
    // answer was Yes and the save failed: the sheet then stays open.
    bool OnDestroying();

    grid::GridModel* Grid() const { return m_gridModel; }
    grid::GridView* GridView() const { return m_gridView; }

    // Every way of closing (accept, reject, Escape, the close button, close()) passes here or through
    // closeEvent, and asks once.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildUnits();
    void ShowRemarks(const QString& remarks);
    void MoveDays(int days);
    // Stores a score still being typed. False, after telling the user what did not happen (outcome), when
    // it is no number; the cell's editor then stays open with it.
    bool CommitTypedScore(const QString& outcome);
    bool RunClosingQuestionOnce();

    QLabel* m_title;
    QLabel* m_dateLabel;
    grid::GridModel* m_gridModel;
    grid::GridView* m_gridView;
    QScrollArea* m_remarksArea;
    QLabel* m_remarks;
    // Keeps the sheet on a screen smaller than its design, its grid scrolling and the remarks in sight.
    ui::ScreenFit* m_screenFit;
    db::Connection m_connection;
    db::RecordSet m_recordSet;
    // Set once the closing question has run for this showing of the sheet.
    bool m_closingHandled = false;
};
