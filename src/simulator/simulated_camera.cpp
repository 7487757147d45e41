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
// Byte 3 of a capture that names its window in bytes 4 and 5.
constexpr std::uint8_t CaptureWindowMark = 0x17;
// The card the automatic set-up asks the operator for: the 10 of spades.
constexpr int AutoSetupCard = 9;
// The error of a recognition that finds no symbol and suit in its window.
constexpr std::uint8_t NothingFound = 1;

int RankCodeOf(int card) { return (card - 1) % 13 + RankCodeTwo; }
int SuitCodeOf(int card) { return SuitOfMachineCard(card); }

void FillRect(std::vector<std::uint8_t>& picture, int left, int top, int right, int bottom)
{
    for (int row = std::max(top, 0); row <= std::min(bottom, PictureRows - 1); ++row)
        for (int x = std::max(left, 0); x <= std::min(right, PictureWidth - 1); ++x)
            picture[static_cast<std::size_t>(row * PictureWidth + x)] = InkGrey;
}

// A box moved by (dx, dy), each edge kept to a reply byte.
void PutBox(std::uint8_t* bytes, const std::array<std::uint8_t, 4>& box, int dx, int dy)
{
    const int moved[4] = {box[0] + dx, box[1] + dx, box[2] + dy, box[3] + dy};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(std::clamp(moved[i], 0, 255));
}

}  // namespace

std::vector<std::uint8_t> CameraPicture(int card, std::uint32_t seed, int shiftX, int shiftY)
{
    card = std::clamp(card, 1, 52);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(PictureWidth * PictureRows), CardGrey);
    // The rank: one bar per pip value (2 to 14), in the symbol window.
    const int symLeft = CameraSymbolWindow[0] + shiftX;
    const int symRight = CameraSymbolWindow[1] + shiftX;
    const int symTop = CameraSymbolWindow[2] + shiftY;
    const int bars = RankCodeOf(card);
    for (int bar = 0; bar < bars; ++bar) {
        const int top = symTop + 2 + bar * 5;
        FillRect(picture, symLeft + 2, top, symRight - 2, top + 2);
    }
    // The suit: a shape of its own in the suit window.
    const auto [suitLeft, suitRight, suitTop, suitBottom] = CameraSuitWindow;
    const int cx = (suitLeft + suitRight) / 2 + shiftX;
    const int cy = (suitTop + suitBottom) / 2 + shiftY;
    const int half = std::min(suitRight - suitLeft, suitBottom - suitTop) / 2 - 3;
    for (int dy = -half; dy <= half; ++dy) {
        const int width = SuitCodeOf(card) == 3   ? half - std::abs(dy)              // diamond
                          : SuitCodeOf(card) == 2 ? (dy < 0 ? half / 2 : half - dy)  // heart-like
                          : SuitCodeOf(card) == 1 ? (dy + half) / 2                  // spade: a widening point
                                                  : half / 2;                        // club: a block
        FillRect(picture, cx - width, cy + dy, cx + width, cy + dy);
    }
    std::mt19937 noise(seed);
    std::uniform_int_distribution<int> delta(0, NoiseSpan - 1);
    for (std::uint8_t& pixel : picture)
        pixel = static_cast<std::uint8_t>(std::clamp(pixel + delta(noise) - NoiseSpan / 2, 0, 255));
    return picture;
}

void SimulatedMachine::OnCapture(const ReceivedFrame& frame)
{
    classPicture_ = false;
    view_ = frame.bytes[3] == CaptureWindowMark ? ViewThrough(frame.bytes[4], frame.bytes[5]) : CameraView{};
    picture_ = CameraPicture(config.cameraCard, config.pictureSeed, view_.shiftX, view_.shiftY);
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
    view_ = {};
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
    PutBox(&reply[3], CameraSymbolWindow, view_.shiftX, view_.shiftY);
    SendReply(reply);
}

void SimulatedMachine::OnSuitWindow(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::SuitWindow;
    reply[1] = config.parameterPages[ThresholdPage][1];
    PutBox(&reply[3], CameraSuitWindow, view_.shiftX, view_.shiftY);
    SendReply(reply);
}

namespace {

// A picture-row reply of `code`: row `row` of `picture`, as classes (0 card,
// 1 ink) when `classes`. A row past the picture comes back with no pixels.
std::array<std::uint8_t, LongFrameLength> PictureRowReply(std::uint8_t code, int row,
                                                          const std::vector<std::uint8_t>& picture, bool classes)
{
    std::array<std::uint8_t, LongFrameLength> reply{};
    reply[0] = code;
    reply[1] = static_cast<std::uint8_t>(row);
    if (row >= PictureRows) return reply;
    for (int x = 0; x < PictureWidth; ++x) {
        const std::uint8_t grey = picture[static_cast<std::size_t>(row * PictureWidth + x)];
        reply[static_cast<std::size_t>(ShortFrameLength + x)] =
            classes ? static_cast<std::uint8_t>(grey < ClassThreshold ? 1 : 0) : grey;
    }
    return reply;
}

}  // namespace

// The grey picture after a capture, the classes after a recognition.
void SimulatedMachine::OnPictureRow(const ReceivedFrame& frame)
{
    if (picture_.empty()) picture_ = CameraPicture(config.cameraCard, config.pictureSeed);
    SendReply(PictureRowReply(MachineReply::PictureRow, frame.bytes[1], picture_, classPicture_));
}

SimulatedMachine::CameraView SimulatedMachine::ViewThrough(int positionX, int positionY) const
{
    CameraView view;
    view.shiftX = positionX - config.cardPlace[0];
    view.shiftY = positionY - config.cardPlace[1];
    const auto inside = [&view](const std::array<std::uint8_t, 4>& box) {
        return box[0] + view.shiftX >= 0 && box[1] + view.shiftX < PictureWidth && box[2] + view.shiftY >= 0 &&
               box[3] + view.shiftY < PictureRows;
    };
    view.whole = inside(CameraSymbolWindow) && inside(CameraSuitWindow);
    return view;
}

// The window of bytes 1 (x) and 2 (y) is set and the card recognised through
// it; the answer is a recognition reply, and the boxes asked for next are
// where the window saw the symbol and the suit.
void SimulatedMachine::OnWindowRecognise(const ReceivedFrame& frame)
{
    ++windowRecognitions_;
    // Only the automatic set-up recognises through a window it names; it has
    // asked for the 10 of spades, and the operator has put it in the feeder.
    if (config.simulatedOperator) config.cameraCard = AutoSetupCard;
    view_ = ViewThrough(frame.bytes[1], frame.bytes[2]);
    classPicture_ = true;
    picture_ = CameraPicture(config.cameraCard, config.pictureSeed, view_.shiftX, view_.shiftY);
    const bool misread = std::find(config.misreadRecognitions.begin(), config.misreadRecognitions.end(),
                                   windowRecognitions_) != config.misreadRecognitions.end();
    Frame reply{};
    reply[0] = MachineReply::Recognise;
    reply[1] = static_cast<std::uint8_t>(RecognitionTime >> 8);
    reply[2] = static_cast<std::uint8_t>(RecognitionTime & 0xFF);
    reply[5] = config.parameterPages[ThresholdPage][0];
    reply[6] = config.recognitionError != 0 ? config.recognitionError : !view_.whole || misread ? NothingFound : 0;
    if (reply[6] == 0) {
        reply[3] = static_cast<std::uint8_t>(RankCodeOf(config.cameraCard));
        reply[4] = static_cast<std::uint8_t>(SuitCodeOf(config.cameraCard));
    }
    SendReply(reply);
}

// The picture the machine kept of the card where the last run stopped (the
// camera's card when no run stopped on a card).
void SimulatedMachine::OnStoredPictureRow(const ReceivedFrame& frame)
{
    const int card = stopCard_ != 0 ? stopCard_ : config.cameraCard;
    if (storedPicture_.empty() || storedPictureCard_ != card) {
        storedPictureCard_ = card;
        storedPicture_ = CameraPicture(card, config.pictureSeed);
    }
    SendReply(PictureRowReply(MachineReply::StoredPictureRow, frame.bytes[1], storedPicture_, false));
}
