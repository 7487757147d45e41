#pragma once
// The poker order file (.pkr): the event name, site and date, a line "  6",
// then one line per deal of 28 fields of 3 characters, each a card value
// right-aligned; every line ends with CR LF.
#include "poker/poker_order.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct PokerFileContent {
    QString event;
    QString site;
    QString date;
    std::vector<PokerDeal> deals;  // deals 1..n in order
};

// The bytes of the file for deals 1..DealCount of the order.
QByteArray PokerFileBytes(const PokerTables& tables, const QString& event, const QString& site, const QString& date);

enum class PokerFileResult { Good, CannotOpen, BadFormat, TooManyDeals };

// Reads a poker file. A file without a deal line, a deal line that is not 84
// characters, a field that is not a number, a card value above 52 or a card
// twice in one deal is refused as BadFormat; more than 100 deal lines as
// TooManyDeals. `failure` tells why a file could not be opened or read.
PokerFileResult ReadPokerFileContent(const QString& path, PokerFileContent& content, struct FileFailure* failure);

// The extension check of the file dialogs: ".pkr" in any case.
bool HasPokerExtension(const QString& path);
