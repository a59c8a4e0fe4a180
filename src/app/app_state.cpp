#include "app/app_state.h"

AppState& App() {
    static AppState state;
    return state;
}

void ResetAppState() { App() = AppState{}; }

// Through the current directory, which is the working folder: the process holds it, so every file of the
// folder is reached in the same folder even when it is moved or renamed while the program runs.
QString DataFile(const QString& fileName) { return QStringLiteral("./") + fileName; }

QString IniFilePath() { return DataFile(QStringLiteral("sys.ini")); }
