// GoogleTest main for the window's tests: the program's own application object.

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "shell/VertebraApplication.h"

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    VertebraApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
