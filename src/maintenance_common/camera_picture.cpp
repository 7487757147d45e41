/*
 * Holds the grey and class pictures in two program-wide stores, filled row by row, and turns reply
 * bytes and parameter boxes into display text. FocusText also relies on the global firmware
 * version, so the machine must have been identified before its answer means anything.
 */
#include "maintenance_common/camera_picture.h"

#include "link/machine_link.h"
#include "protocol/machine_protocol.h"

#include <QStringList>

PictureStore GreyPicture{};
PictureStore ClassPicture{};

void ResetCameraPictures()
{
    GreyPicture = {};
    ClassPicture = {};
}

bool StorePictureRow(std::uint8_t mode, int row, std::span<const std::uint8_t> pixels)
{
    // Every check comes before the first write, so a refused row leaves both stores as they were.
    // Pixels beyond the picture's width are ignored.
    if (mode > 1 || row < 0 || row >= PictureRows || pixels.size() < PictureWidth) return false;
    PictureStore& store = mode == 0 ? GreyPicture : ClassPicture;
    for (int x = 0; x < PictureWidth; ++x)
        store[static_cast<std::size_t>(x)][static_cast<std::size_t>(row)] = pixels[static_cast<std::size_t>(x)];
    return true;
}

QString RankText(std::uint8_t code)
{
    static const char* const faces[] = {"J", "Q", "K", "A"};
    // Code 12 gives faces[1], "Q". The table has four entries, so RankCodeAce must not exceed 14.
    if (code >= 11 && code <= RankCodeAce) return QString::fromLatin1(faces[code - 11]);
    if (code >= RankCodeTwo && code <= 10) return QString::number(code);
    return {};
}

QString SuitText(std::uint8_t code)
{
    static const char* const suits[] = {"S", "H", "D", "C"};
    return code >= 1 && code <= 4 ? QString::fromLatin1(suits[code - 1]) : QString();
}

QString Unsigned16Text(std::uint8_t high, std::uint8_t low) { return QString::number(high * 256u + low); }

QString FocusText(const std::uint8_t* reply)
{
    constexpr std::uint8_t FocusFirmware = 0x72;
    const bool marked = reply[5] == FocusMarkerHigh && reply[6] == FocusMarkerLow;
    // A major version above 2 needs no marker; version 2 needs both a recent enough minor version
    // and the two marker bytes.
    if (FirmwareMajor > 2 || (FirmwareMajor == 2 && FirmwareMinor >= FocusFirmware && marked))
        return QString::number(reply[3]);
    return QStringLiteral("N/A");
}

std::uint32_t ClassColour(std::uint8_t value)
{
    switch (value) {
    case 0: return 0xFFFFFF;
    case 1: return 0x000000;
    case 2: return 0xC00000;
    case 3: return 0x0000C0;
    default: return 0x00C000;
    }
}

QString ParameterTextOnLeave(const QString& text, int minimum)
{
    // toInt gives 0 for text that is not a number, so such text becomes the minimum too. With a
    // minimum of 5, "3" becomes "5" and "7" stays.
    return text.toInt() < minimum || text.toInt() == 0 ? QString::number(minimum) : text;
}

QString ParameterRecord(int cardIndex, std::span<const QString> texts)
{
    QStringList fields{QString::number(cardIndex)};
    for (const QString& text : texts) fields << text;
    return fields.join(QLatin1Char(','));
}
