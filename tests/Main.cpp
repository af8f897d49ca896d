#include <gtest/gtest.h>

#include "engine/platform/Debug.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through captures; keep the console for real failures.
    engine::Debug::printLevel = engine::LogLevel::Error;
    return RUN_ALL_TESTS();
}
