#pragma once
// The service file: one Latin-1 text file with CR LF line ends that holds what
// the service needs to judge a machine with a card-recognition problem. The
// maintenance screen fills a ServiceFile and writes ServiceFileText; the
// service-file viewer reads one back with ParseServiceFile. No widgets here.
//
// Lines: 1 title, 2 identity, 3 outputs and sensors, 4 motors and photo
// sensors, 5 card options, 6..8 the windows of the standard, large and small
// card index, 9 thresholds, 10..201 grey picture rows, 202 empty, 203..394
// class picture rows, 395 empty, 396 recognition result, 397..404 counter
// pages 0..7, 405..408 test values, then four later lines (409 focus and
// versions, 410 recognition values, 411 recognition boxes, 412 video
// settings), each of which an older file may replace by an empty line that
// ends the file, and 413 empty.
#include "maintenance_common/maintenance_state.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

namespace ServiceFileLine {
constexpr int Title = 1;
constexpr int Identity = 2;
constexpr int Outputs = 3;
constexpr int Motors = 4;
constexpr int Options = 5;
constexpr int FirstWindow = 6;  // standard, large, small
constexpr int Thresholds = 9;
constexpr int FirstGreyRow = 10;
constexpr int FirstClassRow = 203;
constexpr int Recognition = 396;
constexpr int FirstCounters = 397;
constexpr int FirstTests = 405;
constexpr int Focus = 409;  // the first of the four later lines
constexpr int Values = 410;
constexpr int Boxes = 411;
constexpr int Video = 412;
constexpr int Count = 413;  // the last line, empty
}  // namespace ServiceFileLine

constexpr int ServicePictureWidth = 128;
constexpr int ServicePictureHeight = 192;
// A camera picture as the file holds it: row by row, 128 pixels a row.
using ServicePicture = std::array<std::array<std::uint8_t, ServicePictureWidth>, ServicePictureHeight>;

// Twelve values of one card index's recognition window, in the file's order:
// pos_x, pos_y, start_x, start_y, Sym_x_min, Sym_y_min, Sym_x_max, Sym_y_max,
// Suit_x_min, Suit_y_min, Suit_x_max, Suit_y_max.
using IndexWindowValues = std::array<std::int16_t, 12>;

// Everything a service file holds. Texts are the screen's box texts; the
// fields the viewer needs as numbers are numbers.
struct ServiceFile {
    QString title;                           // line 1 whole, "Service file ..."
    std::array<QString, 10> identity;        // Serial_number .. DLLver
    std::array<std::uint8_t, 8> outputs{};   // Motors .. Front_Red_Led: 0, 1 (2 greyed)
    std::array<QString, 7> sensors;          // the four switches, Inside_temp, Supply_volt, Board_no_txt
    std::array<QString, 9> motorsAndPhotos;  // Motor_speed_4 .. 1, Photo5 .. 1
    QString national;                        // option texts "0".."6", "0"/"1", "0".."2"
    QString cardType;
    QString cardFont;
    std::int16_t cardIndex = 0;           // 0 standard, 1 large, 2 small
    std::array<std::uint8_t, 3> flags{};  // Ignore_flip, Ignore_box, Use_Board
    QString paramId;
    QString recoOption;
    std::array<IndexWindowValues, 3> windows{};  // standard, large, small
    std::array<QString, 4> thresholds;           // Bold_th, Fine_th, Bold_th1, Fine_th1
    ServicePicture grey{};
    ServicePicture classes{};
    // Reco_error, the two thresholds, Symbol, Suit, Symbol_size_x/_y, Suit_size_x/_y.
    std::array<QString, 9> recognition;
    std::array<std::array<QString, 32>, 8> counters;  // counter pages 0..7
    std::array<std::array<QString, 32>, 4> tests;     // test values 0..127
    int laterLines = 4;                               // how many of lines 409..412 the file holds
    QString focus;
    QString bootVersion;
    QString fpgaVersion;
    std::uint8_t photoBits = 0;
    // Reco_param1, Reco_param2, Cap_time, Reco_time, Board_no_test_txt, Test6, Test7, HoldS, HoldC.
    std::array<QString, 9> values;
    RecognitionWindow symbolBox;
    RecognitionWindow suitBox;
    std::array<QString, 3> video;  // Board_Sen, Video_Brightness, Video_Contrast
    // Lines read whole: all of them, or those before the first damaged line.
    int linesRead = ServiceFileLine::Count;
    // The file ends before its last line (a writer that lost the link), as
    // against a line that is there but damaged.
    bool cutShort = false;
};

// "Service_file_<serial>_<year>_<month>_<day>__<number>.txt", no leading zeros;
// a file cut short by a lost link ends in "_incomplete.txt".
QString ServiceFileName(const QString& serial, const QDate& date, int number, bool complete = true);

// A box text as a field: a comma would split it and a line end would break
// its line, so they become ";" and a blank.
QString ServiceFileField(const QString& text);

// The first `lineCount` lines of the file, each with CR LF, in Latin-1.
QByteArray ServiceFileText(const ServiceFile& file, int lineCount = ServiceFileLine::Count);

// Reads a file as the viewer shows it: fields a line lacks are empty and
// fields past its last are not read; a picture row reads 0 for digits it
// lacks and ignores characters past its 256 digits. Returns 0 when `file` now
// holds the whole file, otherwise the number of the first line that is
// missing or damaged (a number that is not one or out of its range, a
// character of a picture row that is not an upper-case hexadecimal digit);
// `file` then holds the lines before it (`linesRead`; `laterLines` of the
// four later lines), and `cutShort` tells a file that ends there.
int ParseServiceFile(const QByteArray& bytes, ServiceFile& file);
