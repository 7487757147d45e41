#pragma once
// A fixture that starts the program's main window as a first instance, on a
// stopped clock, and keeps the status texts it shows.
#include "core/history.h"
#include "core/messages.h"
#include "main_window/main_menu.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "support/scripted_prompts.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        SetCursorSourceForTesting([this] { return cursor; });
    }
    void TearDown() override
    {
        window.reset();
        CloseHistory();
        SetClock(nullptr);
    }

    // Starts the program as a first instance.
    void Start(QStringList arguments = {QStringLiteral("quorvel")})
    {
        window = std::make_unique<MainMenu>();
        SetStatusSink([this](const QString& text) { statusTexts << text; });
        ASSERT_TRUE(window->Form_Load(arguments));
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9))};
    QPoint cursor{300, 200};
    ScriptedPrompts prompts;
    std::unique_ptr<MainMenu> window;
    QStringList statusTexts;
};
