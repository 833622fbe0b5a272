// The entry of the unit and scene tests: GoogleTest's own, with a listener
// that ends each test's scenes. A failed test's scenes are kept and printed
// with the command that replays each; a passing test's are removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/harness/harness.h"

namespace {

class SceneKeeper : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        std::string replay = end_test_scenes(test.result()->Failed());
        fputs(replay.c_str(), stdout);
        fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SceneKeeper);
    return RUN_ALL_TESTS();
}
