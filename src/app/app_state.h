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

// A file of the working folder, reached through the current directory (the working folder, as
// DataDirectory records it): "./" + fileName. Every file of the folder goes through this one path, so a
// folder moved while the program runs never splits the settings between two places.
QString DataFile(const QString& fileName);
// DataFile("sys.ini").
QString IniFilePath();
