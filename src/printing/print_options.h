#pragma once
// What the print dialog hands to the printing routines: the state of its
// option controls, taken once when Print is pressed. The routines read this
// struct, never the dialog's widgets.
#include <QString>

enum class PrintMode { HandRecords = 0, ScoreCards = 1, TextFile = 2 };

// Where the block of set statistics goes on the printed hand records.
enum class StatisticsPlace { None = 0, BeforeFirstBoard = 1, AfterLastBoard = 2 };

struct PrintOptions {
    // The number boxes as typed; their values through the accessors below.
    QString fromText = QStringLiteral("1");
    QString toText = QStringLiteral("1");
    QString copiesText = QStringLiteral("1");
    QString nsOffsetText = QStringLiteral("1");
    QString header;
    int boardsPerPage = 10;  // 10, 12, 15 or 18
    StatisticsPlace statistics = StatisticsPlace::None;
    bool analysis = true;
    bool hcp = true;
    bool colour = true;
    bool tenAsTen = false;  // the ten printed as "10"
    int nationalSet = 0;    // 0 Standard .. 6 Swedish
    bool printNsPairs = false;
    bool printBoards = true;
    PrintMode mode = PrintMode::HandRecords;

    int FromBoard() const;
    int ToBoard() const;
    int Copies() const;
    int FirstNsPair() const;
};

// The numeric value of a number box's text: its leading digits, 0 when it
// has none (an empty box).
int NumberBoxValue(const QString& text);

// The log line that every print job starts with: the options in a compact code.
QString PrintParametersLine(const PrintOptions& options);

// The printed form of a rank letter ("A" .. "2") in the chosen national card
// set, with the ten as "10" when asked for.
QString NationalCardLetter(const PrintOptions& options, QChar rankLetter);
