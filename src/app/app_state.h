#pragma once

#include <QString>
#include <QStringList>

// The process-wide values that windows hand on to one another. Created empty at start-up and
// kept until the process ends.
struct SelectionState {
    QString SelectedWeekCaption;
    QString SelectedDateText;
    QString SelectedArea;
};

struct AppState {
    SelectionState selection;
    QString DataDirectory;
    // Always twenty DateTexts once the main window has been set up (empty texts when the
    // records hold no Monday).
    QStringList WeekStartDates;
    QStringList ClassNames;

    // Values used by the inspection sheet alone.
    int SheetModified = 0;
    QString SheetWeekdayName;
    QString SheetDateSql;
    // Used by the area choice window alone.
    QString AreaChoiceWeekdayName;
};

// The one instance of the shared state.
AppState& App();
// Puts the shared state back to its start-up values (used by tests between cases).
void ResetAppState();

// The text that asks the totals window for the whole term.
inline const QString TermMarker = QStringLiteral("0000年0月0日");

// DataDirectory + "/" + fileName.
QString DataFile(const QString& fileName);
// The configuration file, addressed relative to the current directory.
QString IniFilePath();
