/*
 * Carries one command and its reply for a service window. Send resends through ExchangeWithResend
 * and then lets LinkLostAfterReply decide whether to show the box, set CommunicationLost and close
 * the window. ParseDialogReply is the building block for the windows' parsers.
 */
#include "service/dialog_exchange.h"

#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/prompts.h"

std::uint8_t CommandStatus = 0;

namespace {

const QString CommunicationErrorTitle = QStringLiteral("Communication Error");

void Send(const DialogLink& link, bool longFrame)
{
    // Cleared for each command, so that failures of an earlier one do not count against it.
    CommErrorCount = 0;
    // The frame is resent as built: filler bytes are not drawn anew.
    ExchangeWithResend([] {}, link.parseReply, longFrame);
    LinkLostAfterReply(link);
}

}  // namespace

bool LinkLostAfterReply(const DialogLink& link)
{
    if (!LinkFailed()) return false;
    ShowLostCommunication(link.box);
    // Tested first because calling an empty std::function throws.
    if (link.closeWindow) link.closeWindow();
    return true;
}

void SendAndParse(const DialogLink& link) { Send(link, false); }

void SendLongAndParse(const DialogLink& link) { Send(link, true); }

void ShowLostCommunication(LostCommunicationBox box)
{
    const QString& text = Messages[MsgLostCommunicationMaintenance];
    const int style = MsgStyle::OkOnly | MsgStyle::Critical;
    if (box == LostCommunicationBox::Logged)
        ShowMessage(text, style, CommunicationErrorTitle);
    else
        MsgBox(text, style, CommunicationErrorTitle);
    CommunicationLost = 1;
}

void ParseDialogReply(std::initializer_list<ReplyAction> actions)
{
    ReadReplyFrame();
    if (ReplyStatus != ReplyGood) return;
    for (const ReplyAction& action : actions) {
        // With two actions of one code, only the first runs.
        if (action.code != RxReply[0]) continue;
        action.apply();
        return;
    }
}

void TakeAcknowledgement() { CommandStatus = RxReply[1]; }

void ResetDialogExchange() { CommandStatus = 0; }
