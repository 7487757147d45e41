#pragma once
// The printed poker order: one line per deal with the six players' hole
// cards, the three burn cards, the flop, the turn and the river (slots 1..20
// in the order they come off the prepared deck), sixteen deals to a landscape
// page, under a header of the event, site, date and file texts and with the
// page number at the foot. Positions are twips from the top-left corner of
// the printable area.
#include "poker/poker_order.h"

#include <QString>

class PrintDocument;

// The texts of the screen's event, site, date and file boxes.
struct PokerPrintHeader {
    QString event;
    QString site;
    QString date;
    QString file;
};

constexpr int PokerDealsPerPage = 16;

struct PokerPrintRun {
    int pages = 0;  // pages composed
    bool failed = false;
};

// What the order's printouts are named after: its file (the file box's
// text) without folder and extension, "poker order" when it has none.
QString PokerPrintName(const QString& file);

// Prints deals 1..DealCount of `tables` on `document`, in the copies the
// printer is set to. A printer failure is reported once with the print-error
// message and the job is dropped. The job is the order's own
// (tables.OrderSerial): it asks before it replaces what another order or
// the board set printed.
PokerPrintRun PrintPokerOrder(const PokerTables& tables, const PokerPrintHeader& header, PrintDocument& document);
