// Entry point of every test executable: the program started as every test
// program and fuzz target starts it (in an environment that no caller chose),
// and before each test a fresh home and configuration folder and the shared
// state of a program that has just started.
#include "support/program_start.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshEnvironment : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        EnterFreshHome(home_->path());
        QDir::setCurrent(home_->path());
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QDir::setCurrent(QDir::tempPath());
        home_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> home_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::unique_ptr<QApplication> application(StartProgramOffscreen(argc, argv));
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
    return RUN_ALL_TESTS();
}
