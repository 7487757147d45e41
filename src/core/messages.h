#pragma once
// The fixed texts of the application's message boxes, the message box that
// also logs, and the main window's status line.
#include <QString>
#include <array>
#include <functional>

// Slot names of the message table. The fixed type lets a caller hold
// MessageCount as "no message" whatever the number of slots.
enum MessageSlot : int {
    MsgFormatDropsEventInfo = 0,
    MsgBoardIncompleteCannotSave = 1,
    MsgBoardIncompleteSaveAnyway = 2,
    MsgFormatDropsBoardNumbers = 3,
    MsgBoardsIncompleteCannotSave = 4,
    MsgBoardsIncompleteSaveAnyway = 5,
    MsgSaveError = 6,
    MsgLoadError = 7,
    MsgUnknownFormatSave = 8,
    MsgUnknownFormatLoad = 9,
    MsgNoBoardSet = 10,
    MsgMachineNotAnswering = 11,
    MsgReadNeedsFirmware = 12,
    MsgSortNeedsFirmware = 13,
    MsgLostCommunicationDealing = 14,
    MsgDriverUpdate = 15,
    MsgUsbCannotCommunicate = 16,
    MsgUsbDriversMissing = 17,
    MsgConfirmClearBoard = 18,
    MsgBoardIncompleteCannotDeal = 19,
    MsgBoardNotEmptyCannotRead = 20,
    MsgLostCommunicationMaintenance = 21,
    MsgParametersUpdated = 22,
    MsgFirmwareDownloaded = 23,
    MsgProgrammingError = 24,
    MsgBadFirmwareFile = 25,
    MsgLastBoardDealtGoFirst = 26,
    MsgLastBoardDealtSave = 27,
    MsgSetNotSaved = 28,
    MsgLastBeforeFirst = 29,
    MsgFirstBoardMax = 30,
    MsgLastBoardMax = 31,
    MsgDuplicateHistory = 32,
    MsgTooManyRecords = 33,
    MsgBadRecordLength = 34,
    MsgInvalidCharacter = 35,
    MsgBadCardValue = 36,
    MsgDuplicateCardValue = 37,
    MsgIllegalCardCode = 38,
    MsgDuplicateCardAtPosition = 39,
    MsgBadHandCardCount = 40,
    MsgUnexpectedCharAtPosition = 41,
    MsgDupPartsDiffer = 42,
    MsgFileEmpty = 43,
    MsgBoardsLoaded = 44,
    MsgFormatNoBoardNumbers = 45,
    MsgFirstBoardLabel = 46,
    MsgLastBoardLabel = 47,
    MsgAllocationHint = 48,
    MsgBadFirstBoard = 49,
    MsgExpectedCharMissing = 50,
    MsgBadBoardNumberInLine = 51,
    MsgInvalidString = 52,
    MsgTokenOrder = 53,
    MsgUnexpectedCharInLine = 54,
    MsgDuplicateCardInLine = 55,
    MsgTooManySuitChanges = 56,
    MsgTooManyHandChanges = 57,
    MsgBadStringLength = 58,
    MsgPbnEventChars = 59,
    MsgFromBoardInvalid = 60,
    MsgToBoardInvalid = 61,
    MsgToBeforeFrom = 62,
    MsgNationalNeedsFirmware = 63,
    MsgDanishNeedsFirmware = 64,
    MsgSwedishNeedsFirmware = 65,
    MsgNoJumboCapability = 66,
    MsgJumboNeedsFirmware = 67,
    MsgSmallIndexNeedsFirmware = 68,
    MsgBoardCheckNeedsFirmware = 69,
    MsgNoBoardNumberReader = 70,
    MsgBoardNumberUnreadable = 71,
    MsgWrongBoardInserted = 72,
    MsgDupNoBoardNumbers = 73,
    MsgPrintError = 74,
    MsgDeepFinesseSlow = 75,
    MsgDdsFast = 76,
    MsgPrintUnanalysed = 77,
    MsgDataFolderError = 78,
    MsgHistoryReadError = 79,
    MsgHistorySaveError = 80,
    MsgAlreadyRunning = 81,
    MsgServiceFileError = 82,
    MsgServiceFileStart = 83,
    MsgServiceFileCreated = 84,
    MsgReinstall = 85,
    MsgFirmwareUpdatePrompt = 86,
    MsgDiscardChanges = 87,
    MsgNoUpdateWhileDealing = 88,
    MsgAnalysisBadBoard = 89,
    MsgAnalysisDllNotFound = 90,
    MsgAnalysisDllFunction = 91,
    MsgAnalysisDllPath = 92,
    MsgAnalyzerError = 93,
    MsgAnalysisError = 94,
    MsgAnalysisTricks = 95,
    MsgAllBoardsAnalysed = 96,
    MsgBoardAnalysed = 97,
    MsgBusyAnalysing = 98,
    MsgAnalysisRunning = 99,
    MsgCannotExitAnalysing = 100,
    MsgPrefFirstBoardRange = 101,
    MsgPrefLastBoardRange = 102,
    MsgAcceptBeforeAnalysis = 103,
    MsgAutoSetupStart = 104,
    MsgLogSetFound = 105,
    MsgLogLoadError = 106,
    MsgLogSyntaxError = 107,
    MsgBoardSwitchFailed = 108,
    MsgBoardSwitchDefault = 109,
    MsgBoardSwitchValue = 110,
    MsgAutoSetupDone = 111,
    MsgAutoSetupFailed = 112,
    MsgAutoSetupNeedsFirmware = 113,
    MsgFirmwareTooOld = 114,
    MsgTestDealNeedsFirmware = 115,
    MsgCsvBadBoardNumber = 116,
    MsgBadLineLength = 117,
    MsgRandomSourceError = 118,
    MsgTestDealStart = 119,
    MsgTestDealMachineError = 120,
    MsgTestDealWrongCard = 121,
    MsgTestDealPassed = 122,
    MsgConfirmParameters = 123,
    MsgBoardSwitchStart = 124,
    MsgCommentNotClosed = 125,
    MsgDealsWithoutBoardSkipped = 126,
    MsgBoardsRepeatedWithOtherDeal = 127,
    MsgMachineStillBusy = 128,
    MsgMachineBusyAtStart = 129,
    MsgRunNotConfirmed = 130,
    MsgStopAnalysis = 131,
    MsgNoBoardDealsSkipped = 132,
    MsgHandsNotThirteenCards = 133,
    MsgReplaceExistingFile = 134,
    MsgRunLinkFailed = 135,
    MsgReadNotConfirmed = 136,
    MsgReadLinkFailed = 137,
    MsgSortNotConfirmed = 138,
    MsgSortLinkFailed = 139,
    MsgMachineStillBusyReading = 140,
    MsgMachineStillBusySorting = 141,
    MsgBreLinesIncomplete = 142,
    MsgAnalysisLeftOut = 143,
    MsgUnsupportedEncoding = 144,
    MsgLoadRefused = 145,
    MsgBreEventLinesMissing = 146,
    MsgBoardsWithoutDeal = 147,
    MsgDealsWithoutFourHands = 148,
    MsgNoBoardWithDeal = 149,
};

constexpr int MessageCount = 150;

// Filled once by BuildMessages and never changed afterwards: callers copy a
// text and replace its placeholders ("***", "###", "nnn", "&&&", "^^^") in the
// copy.
extern std::array<QString, MessageCount> Messages;
extern QString CrLf;

void BuildMessages();

// The configured addresses that the messages name.
QString UpdateAddress();
QString ServiceMailAddress();

// Shows `text` in a modal box with an OK button (`style` gives the icon) and
// writes it to the log as one line.
void ShowMessage(const QString& text, int style, const QString& title);
// The log line that ShowMessage writes for a box.
QString MessageLogLine(const QString& text, const QString& title);

// Sets the main window's status line. The main window installs the sink; until
// then the text is kept in LastStatusText only.
void ShowStatus(const QString& text);
void SetStatusSink(std::function<void(const QString&)> sink);
extern QString LastStatusText;
// No status text and no sink, as at start-up.
void ResetStatusState();
