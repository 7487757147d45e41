/*
 * Consumes the request held in the shared PendingRequest and RequestedFirmwareFile, running the
 * maintenance screen modally between opening and closing the link.
 */
#include "machine_screens/firmware_request.h"

#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "link/machine_link.h"
#include "platform/prompts.h"

#include <QDialog>
#include <memory>

namespace {
constexpr std::int16_t FirmwarePromptLinkTimeout = 200;
}

void ServeFirmwareRequest(QWidget* parent)
{
    if (PendingRequest != 2) return;
    // Cleared before the prompt, so a call made while it is up returns at once.
    PendingRequest = 0;
    QString text = Messages[MsgFirmwareUpdatePrompt];
    text.replace(QStringLiteral("***"), RequestedFirmwareFile);
    if (MsgBox(text, MsgStyle::OkCancel | MsgStyle::Information, QStringLiteral("Download New Firmware")) ==
        MsgResult::Ok) {
        OpenMachineLink(FirmwarePromptLinkTimeout);
        // With no link open the screen is skipped, yet the request is still dropped.
        if (UsbHandle != -1) {
            // Its start-up downloads RequestedFirmwareFile.
            if (std::unique_ptr<QDialog> screen{CreateScreen(ScreenName::Maintenance, parent)}) screen->exec();
            // The maintenance screen closes the link when it unloads; make sure.
            CloseMachineLink();
        }
    }
    // Cleared last, because the maintenance screen needs the name.
    RequestedFirmwareFile.clear();
}
