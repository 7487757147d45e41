// The message table, byte for byte, and the log line that ShowMessage writes.
#include "core/log.h"
#include "core/messages.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One row of the expected table. The rows stand in slot order, because the comparison uses one
// index for both ExpectedTexts and Messages. A new message therefore needs its row at the position
// of its enumerator, not merely somewhere in the list.
struct MessageText {
    // Must equal the row's own index; MsgNoBoardSet, for example, stands in row 10. It lets a
    // missing, added or swapped row be told apart from a changed text.
    MessageSlot slot;
    // Marks such as ***, ###, ^^^, &&& and nnn are part of the table text and are compared as they
    // stand. Only the two address marks are expanded first, by Expand.
    const char* text;  // @URL@ and @MAIL@ stand for the configured addresses
};

// Every text with its blanks and CR LF spelled out.
// clang-format off
const MessageText ExpectedTexts[] = {
    {MsgFormatDropsEventInfo, "      *** format does not support Event Name, Event Site and Event Date Information.      \r\n      This information will not be saved.      \r\n      If you need to save this information please use PBN or BRE formats.      \r\n\r\n      Do you want to save current Board Set in *** format anyway?      \r\n"},
    {MsgBoardIncompleteCannotSave, "      Board number: nnn is incomplete.      \r\n      This Board Set cannot be saved in *** format.      \r\n      If you need to save this Board Set please use PBN or BRE format.      \r\n"},
    {MsgBoardIncompleteSaveAnyway, "      Board number: nnn is incomplete.      \r\n      Incomplete boards can be saved in *** format.      \r\n\r\n      Do you want to proceed?      \r\n"},
    {MsgFormatDropsBoardNumbers, "      First Board for the current Board Set is not board number 1.      \r\n      *** format does not support board numbers.      \r\n      If you need to save board numbers please use PBN format.      \r\n\r\n      Do you want to save current Board Set in *** format anyway?      \r\n"},
    {MsgBoardsIncompleteCannotSave, "      Boards number: nnn are incomplete.      \r\n      This Board Set cannot be saved in *** format.      \r\n      If you need to save this Board Set please use PBN or BRE format.      \r\n"},
    {MsgBoardsIncompleteSaveAnyway, "      Boards number: nnn are incomplete.      \r\n      Incomplete boards can be saved in *** format.      \r\n\r\n      Do you want to proceed?      \r\n"},
    {MsgSaveError, "      Error: *** during save operation - ###      \r\n      Save operation aborted!      "},
    {MsgLoadError, "      Error: *** during load operation - ###      \r\n      Load operation aborted!      "},
    {MsgUnknownFormatSave, "      Unknow file format: ***      \r\n      Save operation aborted!      "},
    {MsgUnknownFormatLoad, "      Unknow file format: ***      \r\n      Load operation aborted!      "},
    {MsgNoBoardSet, "      Board Set does not exist. Request ignored!      "},
    {MsgMachineNotAnswering, "      Cannot communicate with Quorvel.      \r\n      Please check if power is connected to the machine and try again.      \r\n"},
    {MsgReadNeedsFirmware, "      Read function requires Firmware version 2.24 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgSortNeedsFirmware, "      Sort function requires Firmware version 2.69 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgLostCommunicationDealing, "      Lost Communication with Quorvel  -  Dealing Aborted!      "},
    {MsgDriverUpdate, "      Current USB driver version: ***      \r\n      Driver update is recommended.      \r\n      See @URL@ for details.      \r\n"},
    {MsgUsbCannotCommunicate, "      Cannot communicate with Quorvel      (Error: ***)      \r\n      Please check if USB cable is connected to the PC and Quorvel.\r\n      If connection is OK please disconnect USB cable momentarily and reconnect.      \r\n \r\n      Click OK to retry communication.    "},
    {MsgUsbDriversMissing, "      Cannot communicate with Quorvel      (Error: ***)      \r\n      USB drivers are not installed\r\n\r\n      Please install USB drivers and try again      \r\n"},
    {MsgConfirmClearBoard, "      Do you really want to clear current board?       "},
    {MsgBoardIncompleteCannotDeal, "      Board incomplete - cannot deal this board.       "},
    {MsgBoardNotEmptyCannotRead, "      Board not empty - cannot read this board.      \r\n      Please clear this board or generate an empty board set.      "},
    {MsgLostCommunicationMaintenance, "      Lost Communication with Quorvel  -  Maintenance Aborted!      "},
    {MsgParametersUpdated, "      Parameters updated OK      "},
    {MsgFirmwareDownloaded, "      New Firmware downloaded OK      "},
    {MsgProgrammingError, "      Error: *** during programming at ###      "},
    {MsgBadFirmwareFile, "      Incorrect or corrupted firmware file      \r\n      Please select correct file and try to update firmware again      "},
    {MsgLastBoardDealtGoFirst, "      You have succesfully dealt the last board in the set.      \r\n\r\n      Do you wish to move to the first board?      "},
    {MsgLastBoardDealtSave, "      You have succesfully dealt last board in the set.      \r\n\r\n      Do you wish to save the current board set?      "},
    {MsgSetNotSaved, "      Current Board Set has not been saved.      \r\n\r\n      Do you want to save the current Board Set?      "},
    {MsgLastBeforeFirst, "      Last Board Number must be greater or equal to the First Board Number.      "},
    {MsgFirstBoardMax, "      Maximum allowable value for the First Board Number is 640.      "},
    {MsgLastBoardMax, "      Maximum allowable value for the Last Board Number is 640.       "},
    {MsgDuplicateHistory, "      File *** already exists in the History File.      \r\n\r\n      Do you want to store duplicate history?      "},
    {MsgTooManyRecords, "      File format error     \r\n      Too many records     \r\n\r\n      Load operation aborted!      "},
    {MsgBadRecordLength, "      File format error     \r\n      Incorrect record length = ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgInvalidCharacter, "      File format error     \r\n      Invalid character: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgBadCardValue, "      File format error     \r\n      Incorrect card value: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgDuplicateCardValue, "      File format error     \r\n      Duplicate card value: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgIllegalCardCode, "      File format error     \r\n      Illegal card code at position: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgDuplicateCardAtPosition, "      File format error     \r\n      Duplicate card at position: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgBadHandCardCount, "      File format error     \r\n      Incorrect hand card count: ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgUnexpectedCharAtPosition, "      File format error     \r\n      Unexpected charater at position:  ***  in record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgDupPartsDiffer, "      File format error     \r\n      Board does not match in both parts of DUP record: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgFileEmpty, "      File format error     \r\n      File is empty      \r\n\r\n      Load operation aborted!      "},
    {MsgBoardsLoaded, "*** Boards were loaded"},
    {MsgFormatNoBoardNumbers, "*** format does not support board numbers. Loaded boards are allocated as follows:"},
    {MsgFirstBoardLabel, "First Board:"},
    {MsgLastBoardLabel, "Last Board:"},
    {MsgAllocationHint, "To change board allocation enter a new First Board number in the text box above."},
    {MsgBadFirstBoard, "      Incorrect value for First Board number      \r\n      First Board numbers must be between 1 and ***      \r\n\r\n      Please enter correct value.      "},
    {MsgExpectedCharMissing, "      File format error     \r\n      Expected character '***' not found in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgBadBoardNumberInLine, "      File format error     \r\n      Invalid board number in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgInvalidString, "      File format error     \r\n      Invalid string *** in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgTokenOrder, "      File format error     \r\n      Incorrect order of tokens in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgUnexpectedCharInLine, "      File format error     \r\n      Unexpected character '***' in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgDuplicateCardInLine, "      File format error     \r\n      Duplicate card '***' in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgTooManySuitChanges, "      File format error     \r\n      Too many suit changes in line: ###     \r\n\r\n      Load operation aborted!      "},
    {MsgTooManyHandChanges, "      File format error     \r\n      Too many hand changes in line: ###     \r\n\r\n      Load operation aborted!      "},
    {MsgBadStringLength, "      File format error     \r\n      Incorrect length of string in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgPbnEventChars, "      In PBN format line breaks are not allowed in the Event Name, Event Site and Event Date fields      "},
    {MsgFromBoardInvalid, "      \"From Board\" value is incorrect      \r\n      This value must be in range of <First Board - Last Board>      \r\n\r\n      Please correct this value.      "},
    {MsgToBoardInvalid, "      \"To Board\" value is incorrect      \r\n      This value must be in range of <First Board - Last Board>      \r\n\r\n      Please correct this value.      "},
    {MsgToBeforeFrom, "      \"To Board\" value must be equal or higher than the \"From Board\" value     \r\n\r\n      Please correct these values.      "},
    {MsgNationalNeedsFirmware, "      Settings for National cards other than the standard requires Firmware version 2.27 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgDanishNeedsFirmware, "      Using Danish cards requires Firmware version 2.32 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgSwedishNeedsFirmware, "      Using Swedish cards requires Firmware version 2.90 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgNoJumboCapability, "      Your Quorvel machine is not suitable to deal Large Indexed (Jumbo) cards.      \r\n      This setting cannot be selected     \r\n"},
    {MsgJumboNeedsFirmware, "      Using cards with Large Index requires Firmware version 2.40 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgSmallIndexNeedsFirmware, "      Using cards with Small Index requires Firmware version 2.66 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgBoardCheckNeedsFirmware, "      Using Board Number Check requires Firmware version 2.40 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgNoBoardNumberReader, "      Your Quorvel machine is not equipped with a Board Number Reader.      \r\n      This setting cannot be selected     \r\n"},
    {MsgBoardNumberUnreadable, "     Cannot read board number     \r\n     Please check if board has correct Board Number Label    "},
    {MsgWrongBoardInserted, "     Incorrect board inserted     \r\n     Expected board no: ***  -  Inserted board no: ###     "},
    {MsgDupNoBoardNumbers, "Loaded DUP file does not have board numbers. Loaded boards are allocated as follows:"},
    {MsgPrintError, "      Error: *** during printing - ###      \r\n      Print aborted!      "},
    {MsgDeepFinesseSlow, "      Deep Finesse analysis can take up to a few minutes per board.      \r\n      Do you want to continue?     "},
    {MsgDdsFast, "      Peltaro DDS analysis usually takes few seconds per board.      \r\n      Do you want to continue?     "},
    {MsgPrintUnanalysed, "      Printing analysis is selected but some boards have not been analyzed      \r\n      Do you want to print anyway?     "},
    {MsgDataFolderError, "      Cannot access or create Quorvel_Data directory     \r\n      Application Path: ***     \r\n      ###\r\n      Application will continue but logging and history functions will be disabled     "},
    {MsgHistoryReadError, "      Error during reading history file    \r\n      Application Path: ***     \r\n      ###\r\n      Application will continue but logging and history functions will be disabled     "},
    {MsgHistorySaveError, "      Error during saving history file    \r\n      Application Path: ***     \r\n      ###\r\n      Application will continue but logging and history functions will be disabled     "},
    {MsgAlreadyRunning, "      Quorvel application is already running      \r\n      It is not possible to run multiple instances of this application      "},
    {MsgServiceFileError, "      Error: *** during writing service file - ###      "},
    {MsgServiceFileStart, "      Service File   ***   will be created.      \r\n      If there is a problem with card recognition please put the problem card into the feeder now.      \r\n    \r\n      Please click OK to start      "},
    {MsgServiceFileCreated, "      Service File   ***   has been created sucessfully.     \r\n    \r\n      Please attach it to the email and send to @MAIL@      \r\n"},
    {MsgReinstall, "      &&& ###      \r\n      ***      \r\n \r\n      Please reinstall Quorvel software and try again      "},
    {MsgFirmwareUpdatePrompt, "      Attempting to download new firmware to the Quorvel.      \r\n      Firmware file: ***      \r\n \r\n      Do you want to interrupt current activity and proceed with update?      "},
    {MsgDiscardChanges, "      Changes were not accepted      \r\n \r\n      Discard changes and exit?      "},
    {MsgNoUpdateWhileDealing, "      Attempting to download new firmware to the Quorvel.      \r\n      Firmware update is not possible while dealing      \r\n      Attempt will be ignored.      "},
    {MsgAnalysisBadBoard, "      Incomplete or incorrect board      "},
    {MsgAnalysisDllNotFound, "      DLL not found      "},
    {MsgAnalysisDllFunction, "      DLL function error      "},
    {MsgAnalysisDllPath, "      DLL function path error    \r\n      Path: ***     "},
    {MsgAnalyzerError, "      Analyzer Error    \r\n      Path: ***     "},
    {MsgAnalysisError, "      Analysis Error.      \r\n      ***      "},
    {MsgAnalysisTricks, "      Incorrect number of tricks.    \r\n      ***      "},
    {MsgAllBoardsAnalysed, "      All boards have already been analyzed.      "},
    {MsgBoardAnalysed, "      This board has already been analyzed.      "},
    {MsgBusyAnalysing, "      This function cannot be used while analysis is running      \r\n      Please wait for analysis to finish or cancel it and try again      "},
    {MsgAnalysisRunning, "      Analysis is already running.      \r\n"},
    {MsgCannotExitAnalysing, "      The program cannot exit while analysis is running      \r\n      Please wait for analysis to finish or cancel it and try again      "},
    {MsgPrefFirstBoardRange, "      First Board number must be between 1 and 640      \r\n      Please enter correct value      "},
    {MsgPrefLastBoardRange, "      Last Board number must be between 1 and 640 and must be greater than or equal to the First Board number      \r\n      Please enter correct value      "},
    {MsgAcceptBeforeAnalysis, "      Please accept changes before analysis     \r\n"},
    {MsgAutoSetupStart, "      You are entering Auto Setup function for *** Card Index.      \r\n      Please put the 10 of Spades into the feeder.      \r\n      \r\n      Click OK to begin...    \r\n"},
    {MsgLogSetFound, "      Found Board Set record at line: ***      \r\n      \r\n      Click YES to process, NO to skip, or Cancel to abort loading    \r\n"},
    {MsgLogLoadError, "      Error: *** in line: ^^^ during loading of the log file.       \r\n      ###   \r\n      \r\n      Load operation aborted!      \r\n"},
    {MsgLogSyntaxError, "      Syntax error in Log file at line: ***      \r\n      \r\n      Load operation aborted!      \r\n"},
    {MsgBoardSwitchFailed, "      The Board is too transparent or incorrectly fitted     \r\n      \r\n      Board Switch calibration failed     \r\n"},
    {MsgBoardSwitchDefault, "      There was no problem detecting this board.     \r\n      \r\n      Board Switch Sensitivity value 200 is recommended.      \r\n      Do you want to update it?     "},
    {MsgBoardSwitchValue, "      The Board Switch Sensitivity value of *** is recommended.      \r\n      \r\n      Do you want to update it?     "},
    {MsgAutoSetupDone, "      Auto Setup completed successfully.       \r\n      \r\n      Do you want to update parameters?     "},
    {MsgAutoSetupFailed, "      Auto Setup failed .                    \r\n      \r\n      Please be sure that the 10 of Spades is in the feeder and try again.      "},
    {MsgAutoSetupNeedsFirmware, "      AutoSetup function requires Firmware version 2.80 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgFirmwareTooOld, "      Your Quorvel machine requires firmware 2.80 or later     \r\n      \r\n      Please select proper firmware and try to download again      "},
    {MsgTestDealNeedsFirmware, "      Test Deal function requires Firmware version 2.83 or later.      \r\n      Current Firmware version is ***     \r\n\r\n      Please update firmware from @URL@ and try again.      \r\n"},
    {MsgCsvBadBoardNumber, "      File format error     \r\n      Invalid board number in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgBadLineLength, "      File format error     \r\n      Incorrect length of line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgRandomSourceError, "      Error: *** in RtlGenRandom procedure      \r\n      ###     \r\n      Board Set cannot be generated      "},
    {MsgTestDealStart, "      You have entered Test Deal function.      \r\n      Please put a flashed deck in the feeder.    \r\n      The deck should be flashed in the following way:     \r\n      bottom - 2S-AS,2H-AH,2D-AD,2C-AC - Top      \r\n\r\n      Click OK to proceed.     "},
    {MsgTestDealMachineError, "     Error *** was encountered during Test Deal.    \r\n\r\n     Click OK to generate Service File.       "},
    {MsgTestDealWrongCard, "     The *** was recognised but ### was expected.    \r\n\r\n     Click OK to generate Service File.       "},
    {MsgTestDealPassed, "     Test Deal was finished sucesfully.    \r\n     To find the problem it is required to repeat Test Deal until error occurs.     \r\n\r\n     Click OK to deal again.    "},
    {MsgConfirmParameters, "     Incorrect parameters can lead to mailfunction of the machine.    \r\n\r\n     Proceed with update?     "},
    {MsgBoardSwitchStart, "      You have entered Calibrate Board Switch function.      \r\n      Please insert the problem board into the machine.    \r\n\r\n      Click OK to proceed.     "},
    {MsgCommentNotClosed, "      File format error     \r\n      Comment opened in line: ### is not closed      \r\n\r\n      Load operation aborted!      "},
    {MsgDealsWithoutBoardSkipped, "      Deals without a board number were skipped in lines: ***      \r\n\r\n      The other boards were loaded.      "},
    {MsgBoardsRepeatedWithOtherDeal, "      Boards given again with another deal, dealer or vulnerability: ***      \r\n\r\n      What was given last was loaded.      "},
    {MsgMachineStillBusy, "      Quorvel is still busy with an earlier job.      \r\n      Nothing was dealt. Please wait until the machine has finished and try again.      "},
    {MsgMachineBusyAtStart, "      Quorvel is still busy with an earlier job.      \r\n      Press Retry to wait until the machine has finished it, or Cancel to stop it.      "},
    {MsgRunNotConfirmed, "      Quorvel did not confirm that every card is in its pocket.      \r\n      Please check the cards of this board and deal it again.      "},
    {MsgStopAnalysis, "      The boards analyzed so far keep their results.      \r\n      The board in work is left without them.      \r\n\r\n      Do you want to stop the analysis?      "},
    {MsgNoBoardDealsSkipped, "      File format error     \r\n      No board found: the deals in lines *** have no board number      \r\n\r\n      Load operation aborted!      "},
    {MsgHandsNotThirteenCards, "      Deals with a hand of neither 13 cards nor \"-\" in boards: ***      \r\n\r\n      These boards were loaded as incomplete boards.      "},
    {MsgReplaceExistingFile, "      *** already exists.      \r\n      Do you want to replace it?      "},
    {MsgRunLinkFailed, "      Quorvel reported the board dealt, but the link failed to bring back its proof.      \r\n      Please check that each pocket holds its hand's cards, and deal the board again if not.      "},
    {MsgReadNotConfirmed, "      Quorvel did not confirm which card went to which pocket.      \r\n      The board was not stored. Please feed the whole deck again and read the board again.      "},
    {MsgReadLinkFailed, "      Quorvel reported the board read, but the link failed to bring back the cards read.      \r\n      The board was not stored. Please feed the whole deck again and read the board again.      "},
    {MsgSortNotConfirmed, "      Quorvel did not confirm that every card is in the pocket of its suit.      \r\n      Please check the four piles and sort the cards again.      "},
    {MsgSortLinkFailed, "      Quorvel reported the sort done, but the link failed to bring back its proof.      \r\n      Please check that each pile holds one suit, and sort the cards again if not.      "},
    {MsgMachineStillBusyReading, "      Quorvel is still busy with an earlier job.      \r\n      Nothing was read. Please wait until the machine has finished and try again.      "},
    {MsgMachineStillBusySorting, "      Quorvel is still busy with an earlier job.      \r\n      Nothing was sorted. Please wait until the machine has finished and try again.      "},
    {MsgBreLinesIncomplete, "      Board lines cut short, or with a hand of neither 13 cards nor none, in boards: ***      \r\n\r\n      These boards were loaded as incomplete boards.      "},
    {MsgAnalysisLeftOut, "      Double dummy results that could not be read were left out in boards: ***      \r\n\r\n      The deals of these boards were loaded.      "},
    {MsgUnsupportedEncoding, "      File format error     \r\n      Unsupported text encoding: ***      \r\n      Please save the file as ANSI or UTF-8 text and load it again.      \r\n\r\n      Load operation aborted!      "},
    {MsgLoadRefused, "      Error during load operation - ###      \r\n      Load operation aborted!      "},
    {MsgBreEventLinesMissing, "      File format error     \r\n      Fewer than three event lines before the board in line: ###      \r\n\r\n      Load operation aborted!      "},
    {MsgBoardsWithoutDeal, "      Boards without a deal that could be read: ***      \r\n\r\n      These boards were not loaded.      "},
    {MsgDealsWithoutFourHands, "      Deals that do not give four hands in boards: ***      \r\n\r\n      These boards were loaded as incomplete boards.      "},
    {MsgNoBoardWithDeal, "      File format error     \r\n      No board found: the boards *** have no deal that could be read      \r\n\r\n      Load operation aborted!      "},
};
// clang-format on

QString Expand(const char* text)
{
    // Turns an expected row into what the table should hold. The addresses come from the same
    // functions that the other tests here look for in the table, so a changed address needs no
    // edit of the rows. The price is that this comparison cannot notice an empty address: both
    // sides would then agree. AddressesAreConfiguredAndInserted covers that case.
    QString expanded = QString::fromLatin1(text);
    // Text without the mark passes through unchanged, so the same function serves rows with an
    // address and rows without one.
    expanded.replace(QStringLiteral("@URL@"), UpdateAddress());
    expanded.replace(QStringLiteral("@MAIL@"), ServiceMailAddress());
    return expanded;
}

// Makes blanks and line ends readable in a failure report, where five blanks instead of six or a
// missing CR LF would be hard to see. The parameter is taken by value, so replacing in it leaves
// the table entry as it was.
QString Visible(QString text)
{
    // For example "OK  \r\n" becomes "OK", two middle dots and "<CRLF>". A carriage return or line
    // feed standing alone is not replaced, so it still differs from a proper pair. Both sides of a
    // comparison must go through this function, or every blank would count as a difference.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>")).replace(' ', QChar(0xB7));
}

// The exact blanks matter beyond the look of the box: MessageLogLine removes runs of six, so one
// blank more or less in a text can also change its log line.
TEST(MessageTable, EveryTextMatchesByteForByte)
{
    // Checked first, and as an ASSERT, because the loop indexes ExpectedTexts up to MessageCount.
    // With fewer rows than messages it would read past the end of the array.
    ASSERT_EQ(std::size(ExpectedTexts), std::size_t(MessageCount));
    for (int slot = 0; slot < MessageCount; ++slot) {
        const MessageText& expected = ExpectedTexts[slot];
        // Stops at the first row that is out of place. Going on would compare the later texts with
        // the wrong messages and bury the real cause under many failures.
        ASSERT_EQ(int(expected.slot), slot);
        // An EXPECT, so one run reports every text that differs instead of ending at the first.
        // The slot number is printed because many texts share their opening lines, such as "File
        // format error".
        EXPECT_EQ(Visible(Messages[slot]), Visible(Expand(expected.text))) << "message " << slot;
    }
}

// Guards the two things the byte comparison cannot see by itself: that the addresses have a value,
// and that this value really stands in the messages that send the user to it.
TEST(MessageTable, AddressesAreConfiguredAndInserted)
{
    // Needed for the checks below to mean anything, since QString::contains is true for an empty
    // string. With an empty address each of them would pass.
    EXPECT_FALSE(UpdateAddress().isEmpty());
    EXPECT_FALSE(ServiceMailAddress().isEmpty());
    // These are the positions of the rows with @URL@ in ExpectedTexts: 12 is MsgReadNeedsFirmware,
    // 15 MsgDriverUpdate and 115 MsgTestDealNeedsFirmware. The numbers are bare positions, so a
    // message inserted before one of them shifts the list and the numbers must follow. Slot 66 is
    // left out because MsgNoJumboCapability names no address.
    for (int slot : {12, 13, 15, 63, 64, 65, 67, 68, 69, 113, 115})
        EXPECT_TRUE(Messages[slot].contains(UpdateAddress())) << slot;
    // The one message with the @MAIL@ mark.
    EXPECT_TRUE(Messages[MsgServiceFileCreated].contains(ServiceMailAddress()));
}

// One call of MessageLogLine and the line it must give. The text is taken from the message table
// through the slot, so these cases run on the real blanks and line ends and not on shortened
// samples.
struct LogLineCase {
    MessageSlot slot;
    // May be empty. The colon after it is written all the same, which gives a line starting with
    // four blanks and ": ".
    const char* title;
    // Stands for the step a caller does before showing a message: the marks are filled in first,
    // and the log line is made from the finished text. A null pointer leaves the text as it is in
    // the table.
    const char* replaceValue;  // replaces "***" when set
    // The full line without its CR LF, which is added when the line is written to the log.
    const char* expectedLine;
};

// The line is four blanks, the title, ": " and the message on one line. The cases fix the order of
// the two replacements: CR LF becomes " : " first, and runs of six blanks are removed afterwards.
// The blank in front of the new colon therefore counts towards a run.
TEST(ShowMessageLogLine, CollapsesLineEndsAndRunsOfSixBlanks)
{
    // MsgTooManyRecords shows why that order matters. "error" is followed by five blanks and CR
    // LF; the separator adds a sixth blank, the run goes, and "error: Too many records" is left.
    // Removing blanks first would keep the five and give a wide gap before the colon. In
    // MsgAutoSetupFailed, 20 blanks and one from the separator make 21; three runs of six go and
    // three blanks stay before the colon. Two line ends in a row leave ":  :", as in
    // MsgSetNotSaved.
    const LogLineCase cases[] = {
        {MsgNoBoardSet, "Dealing Error", nullptr, "    Dealing Error: Board Set does not exist. Request ignored!"},
        {MsgSetNotSaved, "Exit", nullptr,
         "    Exit: Current Board Set has not been saved. :  : Do you want to save the current Board Set?"},
        {MsgTooManyRecords, "Load Error", nullptr,
         "    Load Error: File format error: Too many records:  : Load operation aborted!"},
        {MsgAutoSetupFailed, "Auto Setup", nullptr,
         "    Auto Setup: Auto Setup failed .   :  : Please be sure that the 10 of Spades is in the feeder and try "
         "again."},
        {MsgNoBoardSet, "", nullptr, "    : Board Set does not exist. Request ignored!"},
    };
    for (const LogLineCase& c : cases) {
        // A copy, so filling in a value does not change the shared table for the tests that run
        // later.
        QString text = Messages[c.slot];
        if (c.replaceValue) text.replace(QStringLiteral("***"), QString::fromLatin1(c.replaceValue));
        // MsgNoBoardSet occurs twice, with a title and without, so the slot number alone does not
        // name the failed case; the two lines printed with it do.
        EXPECT_EQ(MessageLogLine(text, QString::fromLatin1(c.title)), QString::fromLatin1(c.expectedLine))
            << "message " << c.slot;
    }
}

// Two effects of the plain replacement that are easy to take for mistakes: it also joins words
// inside a line, and it does not trim the end.
TEST(ShowMessageLogLine, InnerRunOfSixBlanksGoesAndTrailingCrLfLeavesSeparator)
{
    // The marks are filled in on a copy, before the call, because MessageLogLine gets the text as
    // the user sees it.
    QString usb = Messages[MsgUsbCannotCommunicate];
    usb.replace(QStringLiteral("***"), QStringLiteral("255.4"));
    // The text has exactly six blanks between "Quorvel" and "(Error", so they vanish and the two
    // touch. After the bracket come six blanks, " : " and six more, that is seven on either side
    // of the colon; one stays on each side. Only the start of the line is compared, as the message
    // has more lines behind it.
    EXPECT_TRUE(MessageLogLine(usb, QStringLiteral("USB"))
                    .startsWith(QStringLiteral(
                        "    USB: Cannot communicate with Quorvel(Error: 255.4) : Please check if USB cable")))
        << MessageLogLine(usb, QStringLiteral("USB")).toStdString();

    // MsgAnalysisRunning ends in six blanks and CR LF. The line end becomes a separator with
    // nothing after it, and the line keeps it, final blank included. A search for a message in the
    // log has to allow for this tail.
    EXPECT_TRUE(
        MessageLogLine(Messages[MsgAnalysisRunning], QStringLiteral("Analysis")).endsWith(QStringLiteral(" : ")));
}

// Follows one message down both paths: the box must get the text untouched, while the log gets the
// collapsed line.
TEST(ShowMessage, ShowsTheBoxWithStyleAndTitleAndLogsTheLine)
{
    // Set up before the first call that can open a box, because a failure in InitLogFile would
    // show one as well.
    ScriptedPrompts prompts;
    InitLogFile();
    // Checked before the message is shown. With logging off, the box would still appear and the
    // log checks at the end would fail for a reason that has nothing to do with ShowMessage.
    ASSERT_EQ(LogEnabled, 1);

    // The style is given as a plain number and must arrive unchanged in the recorded box.
    ShowMessage(Messages[MsgNoBoardSet], 48, QStringLiteral("Dealing Error"));

    // An ASSERT, since the lines below read element 0. Exactly one box also shows that writing the
    // log line raised no error box of its own.
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Dealing Error"));
    EXPECT_EQ(prompts.boxes()[0].style, 48);
    // The box keeps the six blanks at both ends of the text; collapsing them is for the log alone.
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgNoBoardSet]);
    QFile log(LogFilePath);
    // Opened without text translation, so the CR LF at the end of the line can be checked as
    // written.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole file is compared, so InitLogFile must add no heading of its own, and the message
    // must be logged once. The four blanks in front come from MessageLogLine, the CR LF from
    // writing the line.
    EXPECT_EQ(log.readAll(), QByteArray("    Dealing Error: Board Set does not exist. Request ignored!\r\n"));
}

// The user must see a message even if nothing can be logged, for instance after the data folder
// could not be entered.
TEST(ShowMessage, StillShowsTheBoxWhenLoggingIsOff)
{
    // InitLogFile is deliberately not called here. The test relies on starting with logging off
    // and no log path, so state left behind by an earlier test would change what it checks.
    ScriptedPrompts prompts;
    ShowMessage(Messages[MsgNoBoardSet], 0, QStringLiteral("T"));
    EXPECT_EQ(prompts.boxes().size(), 1u);
    // Showing a message must not open the log by itself; the path stays empty until InitLogFile
    // sets it.
    EXPECT_TRUE(LogFilePath.isEmpty());
}

// A status text goes two ways: to the sink, if one is set, and into LastStatusText, where it can
// be read later.
TEST(ShowStatus, ReachesTheSinkAndIsRemembered)
{
    QString seen;
    // The lambda holds a reference to the local string, so it must not stay registered once this
    // test has returned.
    SetStatusSink([&](const QString& text) { seen = text; });
    ShowStatus(QStringLiteral("Ready"));
    // Removed before the checks, so a failing check cannot leave a sink behind that writes to a
    // dead variable.
    SetStatusSink(nullptr);
    EXPECT_EQ(seen, QStringLiteral("Ready"));
    // Read after the sink is gone: the remembered text does not depend on a sink still being set.
    EXPECT_EQ(LastStatusText, QStringLiteral("Ready"));
}

}  // namespace
