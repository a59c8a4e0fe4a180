#pragma once

#include "calendar/clock.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace grid {
class GridModel;
class GridView;
} // namespace grid

namespace reports {
struct ReportDefinition;
} // namespace reports

// What the totals and the monthly report windows share: the title label, the report grid, "复制"
// and "打印", and the window's own connection and record set. Each report computes its grid once,
// when the window is created; neither button changes it or closes the window.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ~ReportWindow() override;

    void OnPrintClicked();
    void OnCopyClicked();

    grid::GridModel* Grid() const { return m_gridModel; }
    QLabel* Title() const { return m_title; }
    // Shows the window modally, unless sys.mdb could not be read: then there is no report to show.
    int exec() override;

    // How "打印" prints the grid: by default the print dialog and then the printer chosen there. Tests
    // print to a file instead; an empty function restores the dialog.
    using PrintRunner = std::function<void(const grid::GridModel& model, QWidget* parent)>;
    static void SetPrintRunner(PrintRunner runner);

protected:
    explicit ReportWindow(std::shared_ptr<Clock> clock);

    QDateTime Now() const { return m_clock->Now(); }
    // Shows the title, reads sys.mdb in DataDirectory, fills the grid and refills ClassNames. A sys.mdb
    // that cannot be read is told, and the window then has no report.
    void ShowReport(const reports::ReportDefinition& report);

private:
    void BuildUnits();

    std::shared_ptr<Clock> m_clock;
    QLabel* m_title;
    grid::GridModel* m_gridModel;
    grid::GridView* m_gridView;
    QPushButton* m_copyButton;
    QPushButton* m_printButton;
    // The record set is declared after the connection, so that it goes first.
    db::Connection m_connection;
    db::RecordSet m_records;
    // sys.mdb could not be read: the window has no report and is never shown.
    bool m_unreadable = false;
};
