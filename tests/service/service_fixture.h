#pragma once
// A service window's link to the simulated machine, open as the maintenance
// screen leaves it, under a manual clock and scripted prompts.
#include "core/screens.h"
#include "generator/log_lines.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/test_deal.h"
#include "platform/settings.h"
#include "service/auto_setup.h"
#include "service/service_capture.h"
#include "support/machine_screen_test.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The flashed deck from the bottom up, as the machine feeds it.
inline std::vector<std::uint8_t> FlashedDeck()
{
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    return deck;
}

// The service windows' own tests: the link open, no screen made.
class ServiceLinkTest : public MachineScreenTest<Maintenance, MaintenanceLinkTimeout, &Maintenance::Timer3m_Timer> {
protected:
    void SetUp() override
    {
        MachineScreenTest::SetUp();
        OpenLink();
    }

    // Loads the expected order as the maintenance screen does before a test deal.
    static void LoadExpectedOrder()
    {
        BuildCommand(MachineCommand::ExpectedOrder, {52, 1, 0, 0, 0});
        for (int i = 0; i < 52; ++i) TxCmd[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(i + 1);
        for (int i = 60; i <= 62; ++i) TxCmd[static_cast<std::size_t>(i)] = 0;
        SendLongCommandFrame();
        ReadReplyFrame();
    }
};

// A camera window (service-file capture, automatic set-up) opened modally
// over the maintenance screen as the screen's buttons open it, through the
// screen registry; the window draws into the screen's camera picture.
class CameraWindowTest : public ServiceLinkTest {
protected:
    void SetUp() override
    {
        ServiceLinkTest::SetUp();
        screen = std::make_unique<Maintenance>();
        logLinesBefore = LogLines().size();
        // As the screen's identification of the machine leaves them.
        FirmwareMajor = machine.config.firmwareMajor;
        FirmwareMinor = machine.config.firmwareMinor;
        RegisterScreen(QStringLiteral("Service_file"), [](QWidget* parent) { return new Service_file(parent); });
        RegisterScreen(QStringLiteral("AutoSetup"), [](QWidget* parent) { return new AutoSetup(parent); });
    }

    void TearDown() override
    {
        UnregisterAllScreens();
        window.reset();
        ServiceLinkTest::TearDown();
    }

    // Makes the window as the screen's button does, over the screen.
    QDialog& Open(const char* name)
    {
        window.reset(CreateScreen(QString::fromLatin1(name), screen.get()));
        EXPECT_NE(window, nullptr) << name;
        return *window;
    }

    // Shows the window modally and returns its result once it has closed.
    // `whileOpen` runs at every pump of window events while it is open.
    int Exec(std::function<void(QDialog&)> whileOpen = {})
    {
        QTimer pumpWatch;
        if (whileOpen) {
            pumpWatch.setInterval(0);
            QObject::connect(&pumpWatch, &QTimer::timeout, window.get(), [this, whileOpen] { whileOpen(*window); });
            pumpWatch.start();
        }
        return window->exec();
    }

    int RunModal(const char* name, std::function<void(QDialog&)> whileOpen = {})
    {
        Open(name);
        return Exec(std::move(whileOpen));
    }

    template <typename T>
    T* Child(const char* name) const
    {
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // A card option as the maintenance screen hands it to the window it opens.
    static void SetCardOption(const char* key, int value)
    {
        const std::string name = key;
        if (name == "National") ToolCardOptions.national = value;
        if (name == "CardType") ToolCardOptions.cardType = value;
        if (name == "Threshold") ToolCardOptions.threshold = value;
        if (name == "CardIndex") ToolCardOptions.cardIndex = value;
    }

    // The log lines written since the screen opened.
    QStringList WindowLogLines() const { return LogLines().mid(logLinesBefore); }

    std::unique_ptr<QDialog> window;
    qsizetype logLinesBefore = 0;
};
