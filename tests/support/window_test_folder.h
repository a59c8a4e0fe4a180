#pragma once

#include "app/app_state.h"
#include "platform/ui/dialogs.h"
#include "support/work_folder.h"

// What a window test starts from: the program's state as at start, every dialog answered by the test's
// script, and an empty working folder that is also the data folder. The object undoes it when it goes,
// so a test keeps it from init() to cleanup().
class WindowTestFolder : public WorkFolder {
public:
    WindowTestFolder() {
        ResetAppState();
        ui::Script::Start();
        App().DataDirectory = Path();
    }
    ~WindowTestFolder() { ui::Script::Stop(); }
};
