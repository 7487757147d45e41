/*
 * Encodes a request as a digit plus path and decodes it into shared globals, so both functions
 * must agree on the digits.
 */
#include "core/pending_request.h"

std::uint8_t PendingRequest = 0;
std::uint8_t FirmwareRequested = 0;
QString RequestedBoardFile;
QString RequestedFirmwareFile;

void HandleExecuteCommand(const QString& command)
{
    // Returning before any write keeps the waiting request's path intact.
    if (PendingRequest != 0) return;
    if (command.startsWith(u'1')) {
        // A bare "1" still becomes pending, with an empty path.
        RequestedBoardFile = command.mid(1);
        PendingRequest = 1;
    } else if (command.startsWith(u'2')) {
        RequestedFirmwareFile = command.mid(1);
        FirmwareRequested = 1;
        PendingRequest = 2;
    }
}

void ResetRequests()
{
    PendingRequest = 0;
    FirmwareRequested = 0;
    RequestedBoardFile.clear();
    RequestedFirmwareFile.clear();
}

QString ForwardingCommand(const QString& boardFile, const QString& firmwareFile)
{
    // Firmware wins when both are given; the board file is not sent.
    if (!firmwareFile.isEmpty()) return u'2' + firmwareFile;
    if (!boardFile.isEmpty()) return u'1' + boardFile;
    return {};
}
