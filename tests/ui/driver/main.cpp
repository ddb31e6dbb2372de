#include "tests/TempFolder.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The UI tests' main: one QApplication for every test, and a state folder of the process's own,
// so that what the windows learn stays out of the developer's.
int main(int argc, char* argv[]) {
    const TempFolder state("qm-state");
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    UiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
