#include "platform/WinApp.h"

#include <QApplication>

#include <gtest/gtest.h>

// The UI tests' main: one QApplication on the offscreen platform for every test.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AfxInitApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
