#pragma once
// A firmware file handed over by a second start, served by a window that
// holds the main window's request timer stopped (the print dialog, the board
// editor): the operator may interrupt and update the machine.
class QWidget;

// When a firmware request is pending: asks the operator; on OK opens the link
// and shows the maintenance screen, which downloads the file. The request is
// dropped in every case. Nothing happens for other requests.
void ServeFirmwareRequest(QWidget* parent);
