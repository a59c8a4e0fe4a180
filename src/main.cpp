#include "app/app_look.h"
#include "app/app_state.h"
#include "main_window/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ApplyApplicationLook();

    ResetAppState();
    MainWindow window;
    window.show();
    application.exec();
    return 0;
}
