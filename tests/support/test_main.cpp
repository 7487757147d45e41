// Entry point of every test executable: an environment that no caller
// chose, a QApplication on the offscreen platform, and before each test a
// fresh home and configuration folder and the shared state of a program that
// has just started.
#include "core/board.h"
#include "core/board_set.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "support/program_environment.h"
#include "support/reset_shared_state.h"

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
        const QString config = home_->path() + QStringLiteral("/.config");
        QDir().mkpath(config);
        qputenv("HOME", QFile::encodeName(home_->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        // The single-instance socket lives here, so tests running at once never meet.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()));
        QDir::setCurrent(home_->path());
        SetPrompts(nullptr);
        SetClock(nullptr);
        SetProgramFolderForTesting(home_->path() + QStringLiteral("/program"));
        QDir().mkpath(home_->path() + QStringLiteral("/program"));
        SetRandomSourceForTesting({});
        SetCursorSourceForTesting({});
        ResetSharedState();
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
    ClearCallerEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    BuildMessages();
    InitBoardTables();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
    return RUN_ALL_TESTS();
}
