/*
 * Keeps one shared state, built on the first App() call and handed out by reference.
 */
#include "app/app_state.h"

AppState& App() {
    static AppState state;
    return state;
}

void ResetAppState() { App() = AppState{}; }

QString DataFile(const QString& fileName) { return App().DataDirectory + QLatin1Char('/') + fileName; }

QString IniFilePath() { return QStringLiteral("./sys.ini"); }
