/*
 * Ignores SIGXFSZ first, then lets the folder lock decide whether start-up continues.
 */
#include "app/start_up.h"

#include "app/working_folder_lock.h"

#include <csignal>

bool StartInWorkingFolder() {
    std::signal(SIGXFSZ, SIG_IGN);
    return HoldWorkingFolder();
}
