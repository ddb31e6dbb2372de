#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

// The UI tests' main: one QApplication for every test.
int main(int argc, char* argv[]) {
    UiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
