// The calculator and the terminal: the first candidate installed, started in its folder, and
// the next one when a start fails.
#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "TestSupport.h"
#include "platform/processes/Shell.h"
#include "platform/processes/SystemPrograms.h"

using namespace zs;

namespace {
// A PATH of one folder holding the named stand-ins.
class ProgramsOnPath : public ::testing::Test {
  protected:
    void SetUp() override {
        Shell::SetStartHook([this](const ShellJob& job) {
            started_.push_back(job);
            return !job.program.endsWith("broken");
        });
    }
    void TearDown() override { Shell::SetStartHook(nullptr); }
    void Install(const QString& name) { path_.Install(name); }

    test::TempDir dir_;
    test::ProgramsOnPath path_{dir_.path()};
    std::vector<ShellJob> started_;
};
}  // namespace

TEST_F(ProgramsOnPath, CalculatorIsTheFirstOneInstalled) {
    EXPECT_FALSE(StartCalculator());  // none installed: nothing starts, nothing reported
    EXPECT_TRUE(started_.empty());
    Install("xcalc");
    Install("galculator");
    EXPECT_TRUE(StartCalculator());
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].program, dir_.file("galculator"));
    EXPECT_TRUE(started_[0].arguments.isEmpty());
    EXPECT_FALSE(started_[0].hidden);
}

TEST_F(ProgramsOnPath, TerminalOpensInTheRootFolderAndFallsBackWhenAStartFails) {
    Install("xterm");
    Install("konsole");
    Install("my-broken");
    qputenv("TERMINAL", "my-broken");
    EXPECT_TRUE(StartCommandPrompt());
    ASSERT_EQ(started_.size(), 2u);
    EXPECT_EQ(started_[0].program, dir_.file("my-broken"));
    EXPECT_EQ(started_[1].program, dir_.file("konsole"));
    EXPECT_EQ(started_[1].workingFolder, "/");
    EXPECT_FALSE(started_[1].hidden);
}
