#pragma once
// The one pending request of the running instance: a board file to load or a
// firmware file to download, handed over by a second start or named on the
// command line. The main window's request timer serves it; the screens that
// hold that timer stopped serve a firmware request themselves.
#include <QString>
#include <cstdint>

// 0 none, 1 load RequestedBoardFile, 2 download RequestedFirmwareFile.
extern std::uint8_t PendingRequest;
extern std::uint8_t FirmwareRequested;
extern QString RequestedBoardFile;
extern QString RequestedFirmwareFile;

// A request from a second start: "1" or "2" followed by the full path. A
// request that arrives while another is pending is dropped; anything else is
// ignored.
void HandleExecuteCommand(const QString& command);

// The command a second start sends for its request, empty when it has none.
QString ForwardingCommand(const QString& boardFile, const QString& firmwareFile);

// No request pending: the state before start-up.
void ResetRequests();
