#pragma once
// The dealing machine, simulated behind the USB device API: the machine's side
// of the frame protocol and of its commands, and a model of the physical
// machine (card feed, four pockets, board-number reader, start button, board
// sensor, counters).
//
// It advances by exchanges, never by wall time: a run moves on by
// `cardsPerPoll` cards at each status poll, and a missing reply makes a read
// come back short at once. Only the tail of a split reply keeps time, on the
// clock stand-in. Tests set it up and break it through `config`, act
// on it through the physical actions, and look at the frames it received.
//
// How the machine behaves where the screens leave it open:
// - A deal set-up is answered with the busy reply, a read set-up with the long
//   status reply, a sort frame with the status reply; the run then goes on at
//   each poll until the hopper is empty (status byte 1 back to 0).
// - Deals and reads take one deck, sorts take four and send each suit to its
//   own pocket (spades North, hearts East, diamonds South, clubs West).
// - A set-up whose bytes 4 and 5 do not match the set-up tables, or whose
//   payload holds a pocket code outside 1..4 (0..4 for a deal, where 0 leaves
//   the card out of the run), stops with machine error 0xE0.
// - The deck itself stops a run: a deck that runs out early stops it with
//   error 55 (card feeding), a card met twice in one deck with 54 (duplicate
//   card), a card out of the order that an expected-order frame (0x9F) gave
//   with 62 (incorrect card order). The card at fault stays in the feed; the
//   continue frame takes it out (the operator removed it) and adds any cards
//   fed since.
// - An expected-order frame (0x9F) gives in its byte 1 the number of cards
//   of the next deal run (0 for a whole deck); the feeder deals the bottom
//   card of its stack first.
// - The card-status reply carries, per card, the position (1 upward, in feed
//   order) at which the card was read in the last run, 0 for a card not read.
// - The status reply counts, per pocket, the cards the run has put there, as
//   the machine's own counters: a pile left in a pocket from before (the
//   North pile of a poker deal) counts for nothing, and a pile taken out
//   after the run still counts until the next run begins.
// - A poll with the break bit stops a run with error 57; the continue frame
//   resumes a stopped run, except after codes 1 to 24 (a card in the wrong
//   pocket, a jam, an extra card), which it answers with the stopped status;
//   an information request (0x1A) abandons it.
// - The start button is reported until a poll echoes it. Insertion and
//   removal each raise the settle-restart bit once; an inserted board is
//   reported as sensed only `boardSettlePolls` polls after its settle report,
//   and until a poll echoes the sensed report or the board is dealt or read.
//   A reply that never went out reports nothing: its events stay to be told.
// - Every run stopped by a machine error counts in the error log (counter
//   pages 0 and 1 after the dealt boards); the factory's commands set the dealt
//   boards, clear the log, and erase and rewrite the identity segment (serial
//   number, hardware ID, manufacture date), each only with its guard values.
// - The board switch follows parameter-page-14 writes of its sensitivity as
//   `config.boardSwitch` says, and reports itself in status page 5.
// - Commands that need a stopped machine get the busy reply during a run;
//   frames with a bad check byte and unknown commands get no reply.
#include "platform/usb_xpress_api.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

// The SI_* calls, for failure plans and call counts.
enum class SiCall {
    GetDLLVersion,
    GetDriverVersion,
    GetNumDevices,
    GetProductString,
    Open,
    SetTimeouts,
    SetBaudRate,
    SetLineControl,
    FlushBuffers,
    Write,
    Read,
    WriteLatch,
    Close,
    Count
};

// Makes calls of `call` return `status`: after `after` good calls, the next
// `times` calls (every later call when `times` is 0).
struct SiFailure {
    SiCall call = SiCall::Open;
    int status = SiStatus::DeviceNotFound;
    int after = 0;
    int times = 1;
};

enum class ReplyFaultKind {
    Drop,       // no reply at all
    Truncate,   // only the first `keepBytes` bytes arrive
    FlipBit,    // bit `bit` of byte `byteIndex` of the frame flips on the way
    Delay,      // the reply arrives after the read time-out: held back over `releaseAfter`
                // later commands, it comes in after that command's flush, before its reply
    Duplicate,  // the reply arrives twice
    Stray,      // `keepBytes` stray bytes arrive before the reply
    Split,      // the first `keepBytes` bytes arrive, the rest `tailMs` later on the
                // clock stand-in, and at the latest with the next command written
    Earlier,    // the short frame `earlier` (bytes 0..6; its check byte made) arrives
                // before the reply, as a late reply to an earlier command would
    Replay,     // the reply arrives, and once more after `releaseAfter` later commands,
                // where a Delay would bring it: a link that plays an earlier reply again
};

// A fault on the reply to frame number `frame` (1 = the first frame received
// since the machine was made; counted among the frames of code `command`
// only, when `command` is 0..255).
struct ReplyFault {
    int frame = 1;
    ReplyFaultKind kind = ReplyFaultKind::Drop;
    int command = -1;
    int keepBytes = 0;
    int byteIndex = 1;
    int bit = 0;
    int releaseAfter = 1;
    int tailMs = 10;
    std::array<std::uint8_t, 7> earlier{};
};

// The run stops with machine error `code` just before its `card`-th card
// (1-based, in feed order) would be placed. Each plan fires once.
struct MachineErrorPlan {
    int card = 1;
    std::uint8_t code = 0;
};

// The camera's grey picture of machine card `card` (1..52): its rank drawn as
// bars in the symbol window and its suit as a shape in the suit window, dark
// on a light card, with noise from `seed`. Element row * PictureWidth + x.
// A window away from the card's place sees the card moved by (shiftX, shiftY).
std::vector<std::uint8_t> CameraPicture(int card, std::uint32_t seed, int shiftX = 0, int shiftY = 0);
// Where the simulated recognition finds the symbol and the suit: left, right,
// top, bottom.
constexpr std::array<std::uint8_t, 4> CameraSymbolWindow{40, 90, 20, 90};
constexpr std::array<std::uint8_t, 4> CameraSuitWindow{40, 90, 100, 170};

// Recognition parameters of a machine as it leaves the factory.
std::array<std::array<std::uint8_t, 5>, 15> DefaultParameterPages();
// Test values of a machine whose card path is in order: 3i + 1.
std::array<std::uint8_t, 128> DefaultTestValues();
// How the board switch sees the inserted board over its sensitivity (0..255):
// it starts to detect the board once the sensitivity is at or below
// `detectsAtOrBelow` (0: never), and stops again once it is above
// `releasesAbove`.
struct BoardSwitchResponse {
    int detectsAtOrBelow = 200;
    int releasesAbove = 200;
};

// The status that the acknowledgement of firmware block `block` (its number
// on the wire) carries instead of 0, once.
struct FirmwareBlockAnswer {
    int block = 1;
    std::uint8_t status = 1;
};

struct SimulatorConfig {
    // One serial-number string per device present.
    std::vector<std::string> serials{"1001"};
    std::uint32_t dllVersionHigh = 0x00030005;
    std::uint32_t dllVersionLow = 0;
    std::uint32_t driverVersionHigh = 0x00030005;
    std::uint32_t driverVersionLow = 0;
    std::vector<SiFailure> siFailures{};

    std::uint8_t firmwareMajor = 3;
    std::uint8_t firmwareMinor = 0x00;
    std::uint8_t downIdHigh = 0x01;
    std::uint8_t downIdLow = 0x02;
    std::uint8_t flashId = 0x21;
    std::uint16_t serialNumber = 1001;
    std::uint16_t hardwareId = 0x000C;  // board-number reader and large-index cards
    std::uint32_t boardsDealt = 0;      // counter 0 before this run of the program
    // Identity page 2: the manufacture date as the machine sends it.
    std::uint8_t manufactureDay = 14;
    std::uint8_t manufactureMonth = 6;
    std::uint16_t manufactureYear = 2011;
    std::uint8_t bootVersionMajor = 0x01;
    std::uint8_t bootVersionMinor = 0x0A;
    std::uint8_t fpgaVersion = 23;  // tens the major digit, units the minor
    // Sensors of the outputs reply (0x17): photo-sensor levels 1..5 and the
    // flag byte (bits 0..4 photo sensors, 5 front, 6 cover, 7 board switch).
    std::array<std::uint8_t, 5> photoLevels{120, 121, 122, 123, 124};
    std::uint8_t sensorFlags = 0xE0;
    // Status pages (0x1B): the flip-plate switch (byte 1 bit 7 of pages 0..3)
    // and the 16-bit words the machine sends low byte first, top bit unused:
    // motor readings 1..4 (32767 minus the speed value; `motorWords` while
    // the outputs reply left the motors off, `runningMotorWords` while on),
    // the temperature and the supply-voltage readings.
    bool flipPlateSwitch = true;
    std::array<std::uint16_t, 4> motorWords{32767, 32767, 32767, 32767};
    std::array<std::uint16_t, 4> runningMotorWords{32767 - 14500, 32767 - 14420, 32767 - 14580, 32767 - 14460};
    std::uint16_t temperatureWord = 250;
    std::uint16_t voltageWord = 317;
    // Recognition parameter pages 1..14, bytes 2..6 of each page's reply
    // (index 0 unused). The flags pages 4, 8 and 13 carry the parameter ID
    // (high, low) and the switch bits.
    std::array<std::array<std::uint8_t, 5>, 15> parameterPages = DefaultParameterPages();
    // The error log: how often the machine stopped with each error code 1..63.
    std::array<std::uint32_t, 64> errorLog{};
    BoardSwitchResponse boardSwitch{};
    // The status of the identity segment's erase acknowledgement (a refusal
    // leaves the segment as it was).
    std::uint8_t identityEraseStatus = 0;

    // The camera: the card it shows (machine card index 1..52, see
    // MachineCardIndex), the noise seed of its picture, and the error a
    // recognition reports (0 recognised).
    int cameraCard = 1;
    std::uint32_t pictureSeed = 7;
    std::uint8_t recognitionError = 0;
    // Where the card lies under the camera: the window position (pos_x,
    // pos_y) at which the camera sees its symbol and suit where
    // CameraSymbolWindow and CameraSuitWindow say. A window set elsewhere (the
    // window recognition 0x22, a capture that names its window) sees them
    // moved by the difference, and recognises the card only while both lie
    // wholly inside the picture.
    std::array<int, 2> cardPlace{40, 60};
    // Window recognitions (1 = the first since the machine was made) that
    // misread the card, as dust or glare on it would.
    std::vector<int> misreadRecognitions{};

    int cardsPerPoll = 8;
    std::vector<ReplyFault> replyFaults{};
    std::vector<MachineErrorPlan> machineErrors{};
    // Reads of the board-number reader that report an unreadable label before
    // it reads the inserted board.
    int unreadableBoardReads = 0;
    // A card (machine card index 1..52) that the card-status reply reports as
    // not read however the run went, as a faulty card sensor would; 0 none.
    int unreportedCard = 0;
    // Status polls between the settle report of an inserted board and its
    // first sensed report.
    int boardSettlePolls = 10;
    // Seeds the order of the decks the machine takes when none was fed.
    std::uint32_t seed = 1;
    // Firmware download: the status of the programming-mode acknowledgement,
    // and refusals or retries at chosen blocks.
    std::uint8_t programmingModeStatus = 0;
    std::vector<FirmwareBlockAnswer> firmwareBlockAnswers{};
    // An operator stands at the machine, the dealing screen in view. He waits
    // until the screen asks for a board (the set-up of a deal or read that no
    // expected-order frame prepared, or a board-number read on a link the
    // status poll runs on) and puts in then the board the screen shows
    // (`boardOnScreen`), taking out first a board the machine holds that is
    // not that one (the last of a set after the end-of-range question, the
    // board of another place after a move or a new opening of the screen), so
    // that nothing is dealt before the screen's first Deal or Read. After
    // each board dealt or read he waits `operatorPausePolls` status polls,
    // takes the board out, puts the next one in and presses the start button.
    // He stops when the screen's poll echoes a start that the machine did not
    // report (its end-of-range question).
    // He also answers the maintenance tools: a test deal's expected order
    // (0x9F with byte 2 set) finds a flashed deck in the feeder in that order,
    // and a window recognition (the automatic set-up's) finds the 10 of
    // spades under the camera.
    // Between the runs of a poker deal (runs that an expected-order frame set
    // up as the poker screen does) he puts the piles of East, West and South
    // back on the feeder, East on top, and presses start; after the run that
    // stacks the whole deal on North, and after a deck read, he waits: a new
    // deck is the screen's to ask for. He waits as well once the screen gives
    // up the deal's runs (its poll echoes a start the machine did not report,
    // as it does on Cancel Runs) or closes the link.
    bool simulatedOperator = false;
    int operatorPausePolls = 5;
    // The board the dealing screen shows, as the operator reads it; without
    // a screen in view he counts for himself, from board 1.
    std::function<int()> boardOnScreen{};
    // The 128 test values of the card path (reply 0x9E).
    std::array<std::uint8_t, 128> testValues = DefaultTestValues();
};

// A frame as the machine received it, unscrambled.
struct ReceivedFrame {
    std::array<std::uint8_t, LongFrameLength> bytes{};
    int length = 0;
    std::uint8_t code() const { return bytes[0]; }
};

class SimulatedMachine final : public UsbXpressApi {
public:
    explicit SimulatedMachine(SimulatorConfig configuration = {});

    SimulatorConfig config;

    // Physical actions.
    void InsertBoard(int boardNumber);  // 0: a board whose label cannot be read
    void RemoveBoard();
    void PressStartButton();
    // The machine restarts (a power cut with the USB bridge still attached):
    // the handle stays open, the replies on their way are lost, the run and
    // its counts are forgotten; the cards in the pockets stay where they lie.
    void Restart();
    // Cards for the next run, machine card indexes 1..52 in feed order; a run
    // that finds none fed takes a shuffled deck (four for a sort).
    void FeedCards(std::vector<std::uint8_t> cards);
    // The operator's step between two poker runs: the piles of pockets 3, 2
    // and 1 (East, West, South) go back on the feeder, East on top and South
    // at the bottom, for the next run; the North pile stays where it is and
    // the next run deals on top of it.
    void ReturnSidePilesToFeeder();

    // What a test looks at. The last `ReceivedFramesKept` frames are kept.
    static constexpr std::size_t ReceivedFramesKept = 4096;
    const std::deque<ReceivedFrame>& ReceivedFrames() const { return received_; }
    int ReceivedFrameCount() const { return receivedCount_; }
    int RejectedFrameCount() const { return rejectedFrames_; }
    int CallCount(SiCall call) const { return callCounts_[static_cast<int>(call)]; }
    int OpenedDevice() const { return openedDevice_; }
    bool IsOpen() const { return openHandle_ != -1; }
    std::uint32_t ReadTimeoutMs() const { return readTimeoutMs_; }
    std::uint32_t WriteTimeoutMs() const { return writeTimeoutMs_; }
    std::uint32_t BaudRate() const { return baudRate_; }
    std::uint16_t LineControl() const { return lineControl_; }
    std::uint8_t Latch() const { return latch_; }
    bool Running() const { return running_; }
    std::uint8_t StatusCode() const { return statusCode_; }
    std::uint8_t Options() const { return options_; }
    // Output bits the last outputs command (0x17) set.
    std::uint8_t OutputBits() const { return outputBits_; }
    // Cards the outputs command asked the machine to feed (its byte 2 set).
    int FeedCardRequests() const { return feedCardRequests_; }
    // Cards in pocket 1..4 (South, West, East, North) in the order they came.
    const std::vector<std::uint8_t>& PocketCards(int pocket) const;
    std::size_t PendingReplyBytes() const { return outgoing_.size(); }
    // The firmware it runs: the DSP code and FPGA bitstream of the last
    // completed download (empty before one), and whether a download is open.
    const std::vector<std::uint8_t>& FirmwareDspCode() const { return firmwareDspCode_; }
    const std::vector<std::uint8_t>& FirmwareFpgaBitstream() const { return firmwareFpgaBitstream_; }
    bool InProgrammingMode() const { return programming_; }
    // True while the identity segment is erased and not written again.
    bool IdentityErased() const { return identityErased_; }
    // The two values of the last test write (0x24).
    std::array<std::uint8_t, 2> TestWriteValues() const { return testWrite_; }

    int SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low) override;
    int SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low) override;
    int SI_GetNumDevices(std::uint32_t& count) override;
    int SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                            std::uint32_t options) override;
    int SI_Open(std::uint32_t deviceIndex, std::int32_t& handle) override;
    int SI_SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    int SI_SetBaudRate(std::int32_t handle, std::uint32_t baudRate) override;
    int SI_SetLineControl(std::int32_t handle, std::uint16_t lineControl) override;
    int SI_FlushBuffers(std::int32_t handle, std::uint8_t flushTransmit, std::uint8_t flushReceive) override;
    int SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                 std::uint32_t& bytesWritten) override;
    int SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead) override;
    int SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch) override;
    int SI_Close(std::int32_t handle) override;

private:
    using Frame = std::array<std::uint8_t, LongFrameLength>;
    using Handler = void (SimulatedMachine::*)(const ReceivedFrame&);
    struct Command {
        std::uint8_t code;
        Handler handler;
    };
    enum class Job { None, Deal, Read, Sort };

    // The machine's command set (simulated_commands.cpp).
    static std::span<const Command> Commands();

    // Device side (simulated_machine.cpp).
    int CallStatus(SiCall call);
    bool HandleOpen(std::int32_t handle) const { return handle != -1 && handle == openHandle_; }
    void ReceiveFrame(const std::uint8_t* buffer, std::uint32_t length);
    void Dispatch(const ReceivedFrame& frame);
    // False when a fault kept the reply from going out.
    bool SendReply(Frame plain);

    // Command handlers and the run (simulated_commands.cpp).
    void OnIdentity(const ReceivedFrame& frame);
    void OnOutputs(const ReceivedFrame& frame);
    void OnParameterPage(const ReceivedFrame& frame);
    void OnFlashBlock(const ReceivedFrame& frame);
    void OnFpgaVersion(const ReceivedFrame& frame);
    // The camera (simulated_camera.cpp).
    void OnCapture(const ReceivedFrame& frame);
    void OnRecognise(const ReceivedFrame& frame);
    void OnSymbolWindow(const ReceivedFrame& frame);
    void OnSuitWindow(const ReceivedFrame& frame);
    void OnPictureRow(const ReceivedFrame& frame);
    void OnWindowRecognise(const ReceivedFrame& frame);
    void OnStoredPictureRow(const ReceivedFrame& frame);
    // The shift of the card in a window at (positionX, positionY) from its
    // place, and whether its symbol and suit are then wholly in the picture.
    struct CameraView {
        int shiftX = 0;
        int shiftY = 0;
        bool whole = false;
    };
    CameraView ViewThrough(int positionX, int positionY) const;
    void OnStatus(const ReceivedFrame& frame);
    void OnVersion(const ReceivedFrame& frame);
    void OnBoardNumber(const ReceivedFrame& frame);
    void OnBoardCards(const ReceivedFrame& frame);
    void OnTest(const ReceivedFrame& frame);
    void OnCardStatus(const ReceivedFrame& frame);
    void OnCounters(const ReceivedFrame& frame);
    void OnSort(const ReceivedFrame& frame);
    void OnDealSetup(const ReceivedFrame& frame);
    void OnReadSetup(const ReceivedFrame& frame);
    void OnExpectedOrder(const ReceivedFrame& frame);
    void OnTestWrite(const ReceivedFrame& frame);
    void OnStoppedCard(const ReceivedFrame& frame);
    void OnSetDealtBoards(const ReceivedFrame& frame);
    void OnClearErrorLog(const ReceivedFrame& frame);
    void OnEraseSegment(const ReceivedFrame& frame);
    void OnWriteSegment(const ReceivedFrame& frame);
    void OnParameterWrite(const ReceivedFrame& frame);
    void StopRun(std::uint8_t code);
    void OnProgrammingMode(const ReceivedFrame& frame);
    void OnFirmwareBlock(const ReceivedFrame& frame);
    std::uint8_t TakeNewFirmware();
    void SendAcknowledgement(std::uint8_t code, std::uint8_t status);
    void OnSetup(const ReceivedFrame& frame, Job job);
    bool SetupAccepted(const ReceivedFrame& frame, Job job) const;
    void StartRun(const ReceivedFrame& frame, Job job);
    void SendRunAccepted(Job job);
    void AdvanceRun();
    void PlaceNextCard();
    std::uint8_t DeckFault() const;
    int CardsOfJob() const;
    void FinishRun();
    void SendBusy();
    void SendStatus(std::uint8_t code, bool longFrame);
    std::vector<std::uint8_t> ShuffledDecks(int decks);
    std::uint8_t ReaderCode();
    void OperatorTakesTurn();
    // The board the screen asks for: the one it shows, else the operator's count.
    int BoardAskedFor() const;
    void OperatorBringsBoard();
    // He stops: no board goes in, no pile goes back, until a board has ended.
    void OperatorWaits();

    // Link.
    std::int32_t openHandle_ = -1;
    std::int32_t nextHandle_ = 1;
    int openedDevice_ = -1;
    std::uint32_t readTimeoutMs_ = 0;
    std::uint32_t writeTimeoutMs_ = 0;
    std::uint32_t baudRate_ = 0;
    std::uint16_t lineControl_ = 0;
    std::uint8_t latch_ = 0;
    std::deque<std::uint8_t> outgoing_;
    std::array<int, static_cast<int>(SiCall::Count)> callCounts_{};
    std::deque<ReceivedFrame> received_;
    int receivedCount_ = 0;
    std::array<int, 256> framesOfCode_{};
    // Late replies, each out before the reply to its `writesLeft`-th later
    // command, and the tails of split replies, due on the clock stand-in.
    struct HeldReply {
        std::vector<std::uint8_t> bytes;
        int writesLeft = 1;
    };
    struct SplitTail {
        std::vector<std::uint8_t> bytes;
        std::int64_t dueMs = 0;
    };
    std::vector<HeldReply> delayed_;
    std::vector<SplitTail> tails_;
    // Tails that are due (all of them when `all`) join what the device received.
    void DeliverTails(bool all);
    int rejectedFrames_ = 0;

    // Machine.
    Job job_ = Job::None;
    bool running_ = false;
    std::uint8_t statusCode_ = MachineDone;
    std::uint8_t options_ = 0;
    std::uint8_t outputBits_ = 0;
    int feedCardRequests_ = 0;
    std::array<std::uint8_t, 2> testWrite_{};
    // Where the last run stopped on an error: the card it was handling
    // (0 none) and the error code.
    std::uint8_t stopCard_ = 0;
    std::uint8_t stopCode_ = 0;
    std::array<std::uint8_t, 53> pocketOfCard_{};      // by machine card index
    std::array<std::uint8_t, 52> pocketOfPosition_{};  // reading: by feed position
    std::array<std::uint8_t, 56> cardStatus_{};        // position read, 0 not read
    std::array<std::uint8_t, 56> expectedPosition_{};  // from 0x9F; all 0: no order expected
    int runCardCount_ = 52;                            // from 0x9F: cards of the next deal run
    bool northPileKept_ = false;                       // the next run deals on the North pile
    bool orderGiven_ = false;                          // an expected-order frame set up the next deal run
    bool pokerRun_ = false;                            // the deal run is one of the poker screen's
    bool operatorReturnsPiles_ = false;                // his next turn puts the side piles back
    std::array<std::uint8_t, 53> timesSeen_{};         // this run, by card
    std::array<std::vector<std::uint8_t>, 5> pockets_;
    std::array<int, 5> runCounts_{};  // cards the run has put in each pocket (the status reply's counts)
    std::vector<std::uint8_t> fedCards_;
    std::vector<std::uint8_t> hopper_;
    std::size_t placed_ = 0;
    bool deckFault_ = false;  // the run stopped at a card of the feed
    bool startPressed_ = false;
    bool boardPresent_ = false;
    bool boardWaiting_ = false;  // inserted and not yet dealt or read
    bool settleRestart_ = false;
    int settlePollsLeft_ = 0;    // polls until a waiting board is reported sensed
    bool sensedEchoed_ = false;  // a poll echoed the sensed report
    int boardNumber_ = 0;
    bool startReported_ = false;            // a reply told of the start press, no echo yet
    int operatorPollsLeft_ = -1;            // -1: the operator waits for a board to end
    bool statusPolledThisSession_ = false;  // a status poll came since the link opened
    int operatorNextBoard_ = 1;             // his count, when no screen is in view
    std::uint32_t boardsDealt_ = 0;  // since the machine was made
    bool identityErased_ = false;    // the identity segment reads blank until written
    bool boardSwitchDetects_ = false;
    bool classPicture_ = false;          // the last camera action was a recognition
    std::vector<std::uint8_t> picture_;  // the last capture, made at the first need
    CameraView view_;                    // how the last camera action saw the card
    int windowRecognitions_ = 0;
    std::vector<std::uint8_t> storedPicture_;  // of the card where the last run stopped
    int storedPictureCard_ = 0;
    std::mt19937 random_;

    // Firmware download: blocks as they came, by block number (DSP 0..0x1FF,
    // FPGA 0x200..0x3FF, 128 bytes each).
    bool programming_ = false;
    std::vector<std::uint8_t> downloadBlocks_;
    std::vector<std::uint8_t> firmwareDspCode_;
    std::vector<std::uint8_t> firmwareFpgaBitstream_;
};
