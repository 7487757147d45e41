#pragma once
// The camera pictures that the maintenance screen fetches and that the
// magnified view and the service files share, and the texts the screen shows
// for the camera's replies. No widgets here.
#include <QString>
#include <array>
#include <cstdint>
#include <span>

// Element [x][row]; x 0..127 and rows 0..191 hold the picture, the extra
// column and row stay 0. Kept for the whole run of the program.
using PictureStore = std::array<std::array<std::uint8_t, 193>, 129>;
extern PictureStore GreyPicture;   // grey level per pixel, 0 black
extern PictureStore ClassPicture;  // recognition class per pixel, 0 background
// Both pictures blank, as at start-up.
void ResetCameraPictures();

// Stores one fetched row into the store of `mode` (0 grey, 1 classes).
// False, storing nothing, for another mode or a row outside the picture.
bool StorePictureRow(std::uint8_t mode, int row, std::span<const std::uint8_t> pixels);

// "A", "K", "Q", "J", "2".."10"; empty for any other code.
QString RankText(std::uint8_t code);
// "S", "H", "D", "C"; empty for any other code.
QString SuitText(std::uint8_t code);
// A big-endian 16-bit field, unsigned.
QString Unsigned16Text(std::uint8_t high, std::uint8_t low);
// The focus read-out of a capture reply for the identified firmware.
QString FocusText(const std::uint8_t* reply);
// The colour of a class in the magnified view, as 0xRRGGBB.
std::uint32_t ClassColour(std::uint8_t value);

// The recognition parameter boxes' rule on leaving a box: the text the box
// takes instead of `text`, or `text` itself when it stands.
QString ParameterTextOnLeave(const QString& text, int minimum);

// The comma-separated record of written parameters: the card index, then
// the texts in their order.
QString ParameterRecord(int cardIndex, std::span<const QString> texts);
