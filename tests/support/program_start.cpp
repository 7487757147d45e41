/*
 * Prepares the process once, then gives each run its own home. StartProgramOffscreen comes first,
 * since EnterFreshHome sets variables that ClearCallerEnvironment might otherwise remove.
 */
#include "support/program_start.h"

#include "core/startup.h"
#include "platform/clock.h"
#include "platform/file_replacement.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "support/program_environment.h"
#include "support/reset_shared_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>

QApplication* StartProgramOffscreen(int& argc, char** argv)
{
    ClearCallerEnvironment();
    // Qt picks its platform while QApplication is constructed, so both variables must be set
    // before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    // QApplication keeps a reference to argc, so the caller's argc and argv must outlive it.
    auto* application = new QApplication(argc, argv);
    BuildStartupTables();
    return application;
}

void EnterFreshHome(const QString& home)
{
    const QString config = home + QStringLiteral("/.config");
    const QString program = home + QStringLiteral("/program");
    QDir().mkpath(config);
    QDir().mkpath(program);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // The single-instance socket lives here, so programs running at once never meet.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home));
    SetPrompts(nullptr);
    SetClock(nullptr);
    SetProgramFolderForTesting(program);
    SetRandomSourceForTesting({});
    SetCursorSourceForTesting({});
    file_replacement::SetLockWaitForTesting(file_replacement::LockWait);
    ResetSharedState();
}
