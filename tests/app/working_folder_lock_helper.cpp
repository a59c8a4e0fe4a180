// Starts as the program starts, up to the working folder's lock, for the test with two processes.
// In the current directory it takes the lock as main() does (with the stale age in milliseconds given
// as the first argument), with scripted message boxes. Taken: prints "taken" and holds the lock until
// its standard input closes, then exits 0. Refused: prints the message shown and exits 1.
#include "app/working_folder_lock.h"
#include "platform/ui/dialogs.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::Script::Start();
    const std::chrono::milliseconds staleAfter(argc > 1 ? std::atoi(argv[1]) : 30000);
    if (!HoldWorkingFolder(staleAfter)) {
        std::cout << ui::Script::Asked().join(QLatin1Char('|')).toStdString() << std::endl;
        return 1;
    }
    std::cout << "taken" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
