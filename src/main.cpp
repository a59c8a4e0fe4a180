#include "app/app_look.h"
#include "app/app_state.h"
#include "app/start_up.h"
#include "main_window/main_window.h"
#include "platform/ui/translation.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Shown in the title bar of the windows that have no title of their own.
    QApplication::setApplicationDisplayName(QStringLiteral("卫生检查评分"));
    ApplyApplicationLook();
    ui::InstallChineseTranslation();
    if (!StartInWorkingFolder())
        return 1;

    ResetAppState();
    MainWindow window;
    window.show();
    application.exec();
    return 0;
}
