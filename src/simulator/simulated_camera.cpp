// The simulated machine's camera.
#include "simulator/simulated_machine.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::uint8_t CardGrey = 200;
constexpr std::uint8_t InkGrey = 30;
constexpr int NoiseSpan = 17;  // noise of -8..8 grey levels
constexpr std::uint8_t ClassThreshold = 128;
constexpr std::uint16_t CaptureTime = 412;
constexpr std::uint16_t RecognitionTime = 1234;
constexpr std::uint8_t FocusValue = 87;
constexpr std::uint8_t RecognitionParameters[] = {17, 23};

int RankCodeOf(int card) { return (card - 1) % 13 + RankCodeTwo; }
int SuitCodeOf(int card) { return SuitOfMachineCard(card); }

void FillRect(std::vector<std::uint8_t>& picture, int left, int top, int right, int bottom)
{
    for (int row = std::max(top, 0); row <= std::min(bottom, PictureRows - 1); ++row)
        for (int x = std::max(left, 0); x <= std::min(right, PictureWidth - 1); ++x)
            picture[static_cast<std::size_t>(row * PictureWidth + x)] = InkGrey;
}

}  // namespace

std::vector<std::uint8_t> CameraPicture(int card, std::uint32_t seed)
{
    card = std::clamp(card, 1, 52);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(PictureWidth * PictureRows), CardGrey);
    // The rank: one bar per pip value (2 to 14), in the symbol window.
    const auto [symLeft, symRight, symTop, symBottom] = CameraSymbolWindow;
    const int bars = RankCodeOf(card);
    for (int bar = 0; bar < bars; ++bar) {
        const int top = symTop + 2 + bar * 5;
        FillRect(picture, symLeft + 2, top, symRight - 2, top + 2);
    }
    // The suit: a shape of its own in the suit window.
    const auto [suitLeft, suitRight, suitTop, suitBottom] = CameraSuitWindow;
    const int cx = (suitLeft + suitRight) / 2;
    const int cy = (suitTop + suitBottom) / 2;
    const int half = std::min(suitRight - suitLeft, suitBottom - suitTop) / 2 - 3;
    for (int dy = -half; dy <= half; ++dy) {
        const int width = SuitCodeOf(card) == 3 ? half - std::abs(dy)          // diamond
                          : SuitCodeOf(card) == 2 ? (dy < 0 ? half / 2 : half - dy)  // heart-like
                          : SuitCodeOf(card) == 1 ? (dy + half) / 2            // spade: a widening point
                                                  : half / 2;                  // club: a block
        FillRect(picture, cx - width, cy + dy, cx + width, cy + dy);
    }
    std::mt19937 noise(seed);
    std::uniform_int_distribution<int> delta(0, NoiseSpan - 1);
    for (std::uint8_t& pixel : picture)
        pixel = static_cast<std::uint8_t>(std::clamp(pixel + delta(noise) - NoiseSpan / 2, 0, 255));
    return picture;
}

void SimulatedMachine::OnCapture(const ReceivedFrame&)
{
    classPicture_ = false;
    picture_ = CameraPicture(config.cameraCard, config.pictureSeed);
    Frame reply{};
    reply[0] = MachineReply::Capture;
    reply[1] = static_cast<std::uint8_t>(CaptureTime >> 8);
    reply[2] = static_cast<std::uint8_t>(CaptureTime & 0xFF);
    reply[3] = FocusValue;
    reply[5] = FocusMarkerHigh;
    reply[6] = FocusMarkerLow;
    SendReply(reply);
}

void SimulatedMachine::OnRecognise(const ReceivedFrame&)
{
    classPicture_ = true;
    Frame reply{};
    reply[0] = MachineReply::Recognise;
    reply[1] = static_cast<std::uint8_t>(RecognitionTime >> 8);
    reply[2] = static_cast<std::uint8_t>(RecognitionTime & 0xFF);
    reply[5] = config.parameterPages[ThresholdPage][0];
    reply[6] = config.recognitionError;
    if (config.recognitionError == 0) {
        reply[3] = static_cast<std::uint8_t>(RankCodeOf(config.cameraCard));
        reply[4] = static_cast<std::uint8_t>(SuitCodeOf(config.cameraCard));
    }
    SendReply(reply);
}

void SimulatedMachine::OnSymbolWindow(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::SymbolWindow;
    reply[1] = RecognitionParameters[0];
    reply[2] = RecognitionParameters[1];
    std::copy(CameraSymbolWindow.begin(), CameraSymbolWindow.end(), reply.begin() + 3);
    SendReply(reply);
}

void SimulatedMachine::OnSuitWindow(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::SuitWindow;
    reply[1] = config.parameterPages[ThresholdPage][1];
    std::copy(CameraSuitWindow.begin(), CameraSuitWindow.end(), reply.begin() + 3);
    SendReply(reply);
}

// The grey picture after a capture, the classes (0 card, 1 ink) after a
// recognition. A row past the picture comes back with no pixels.
void SimulatedMachine::OnPictureRow(const ReceivedFrame& frame)
{
    const int row = frame.bytes[1];
    Frame reply{};
    reply[0] = MachineReply::PictureRow;
    reply[1] = static_cast<std::uint8_t>(row);
    if (row < PictureRows) {
        if (picture_.empty()) picture_ = CameraPicture(config.cameraCard, config.pictureSeed);
        for (int x = 0; x < PictureWidth; ++x) {
            const std::uint8_t grey = picture_[static_cast<std::size_t>(row * PictureWidth + x)];
            reply[static_cast<std::size_t>(ShortFrameLength + x)] =
                classPicture_ ? static_cast<std::uint8_t>(grey < ClassThreshold ? 1 : 0) : grey;
        }
    }
    SendReply(reply);
}
