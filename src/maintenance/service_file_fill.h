#pragma once
// What the maintenance screen puts into a service file, as plain values: the
// texts, ticks and choices of its boxes and what the machine last reported,
// each taken at the moment its line is gathered. The file is filled from them
// without any widget.
#include "machine_screens/card_options.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/service_file.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

struct ServiceScreenValues {
    QDateTime made;  // the title's date and time
    QString programVersion;
    std::array<QString, 10> identity;        // Serial_number .. DLLver
    std::array<bool, 8> outputs{};           // Motors .. Front_Red_Led ticked
    std::array<QString, 7> sensors;          // the four switches, Inside_temp, Supply_volt, Board_no_txt
    std::array<QString, 9> motorsAndPhotos;  // Motor_speed_4 .. 1, Photo5 .. 1
    CardOptions cardOptions;                 // as the operator chose them, the card index too
    std::array<bool, 3> flags{};             // Ignore_flip, Ignore_box, Use_Board ticked
    QString paramId;
    QString recoOption;
    std::array<IndexWindowValues, 3> windows{};  // standard, large, small; zeros for a size not read
    std::array<QString, 4> thresholds;           // Bold_th, Fine_th, Bold_th1, Fine_th1
    PictureStore grey{};                         // as the screen keeps them, [x][row]
    PictureStore classes{};
    // Reco_error, Threshold (both thresholds joined by a comma), Symbol, Suit,
    // Symbol_size_x/_y, Suit_size_x/_y.
    std::array<QString, 8> recognition;
    std::array<std::uint32_t, 256> counters{};  // page * 32 + counter, pages 0..7
    std::array<std::uint8_t, 128> tests{};
    std::int16_t focus = 0;
    QString bootVersion;
    QString fpgaVersion;
    std::uint8_t photoBits = 0;
    // Reco_param1, Reco_param2, Cap_time, Reco_time, Board_no_test_txt, Test6, Test7, HoldS, HoldC.
    std::array<QString, 9> values;
    RecognitionWindow symbolBox;
    RecognitionWindow suitBox;
    std::array<QString, 3> video;  // Board_Sen, Video_Brightness, Video_Contrast
};

// A picture as the screen keeps it ([x][row]) in the file's order, row by row.
ServicePicture ServicePictureOf(const PictureStore& picture);

// The whole file from the screen's values; a file cut short writes only the
// lines gathered (ServiceFileText's line count).
ServiceFile ServiceFileFromScreen(const ServiceScreenValues& screen);
