/*
 * Holds the wording of the program's boxes and carries messages to the screen, the log and the
 * status line. BuildMessages sets CrLf and fills the Messages table, so it must run before a text
 * is shown or turned into a log line. Many texts hold slots such as *** and ###, which are
 * replaced in a copy, as InitLogFile does, before ShowMessage opens the box and logs the same text
 * as a single line. Status texts take another path: ShowStatus remembers the last one and hands it
 * to the one registered sink.
 */
#include "core/messages.h"

#include "core/log.h"
#include "platform/prompts.h"

#include <initializer_list>

// The entries are empty strings until BuildMessages has run. Those with slots are patterns:
// replace the slots in a copy, or the next use finds the old values already filled in.
std::array<QString, MessageCount> Messages;
// Empty until BuildMessages sets it. That matters beyond the look of a box: QString::replace with
// an empty search text inserts the replacement around every character, so MessageLogLine needs the
// real value.
QString CrLf;
QString LastStatusText;

namespace {

// There is one receiver at a time, and it may be empty. Registering another replaces it.
std::function<void(const QString&)> statusSink;

// Lets the calls below name the flag they pass instead of showing a bare true.
constexpr bool EndsWithCrLf = true;

// One line of a text: its own blanks before and after the visible words.
QString Line(const QString& text, int before = 6, int after = 6)
{
    // With the default margins the words stand between six blanks on each side. MessageLogLine
    // removes runs of six, so the width chosen here also decides how many blanks are left in the
    // log.
    return QString(before, u' ') + text + QString(after, u' ');
}

// Blanks(n) and Empty() both show as an empty line in a box but differ in the log, where the " : "
// on either side adds two blanks: Empty() and Blanks(6) leave two between the colons, Blanks(1)
// leaves three and Blanks(4) none.
QString Blanks(int count) { return QString(count, u' '); }
QString Empty() { return {}; }

QString Join(std::initializer_list<QString> lines, bool endsWithCrLf = false)
{
    QString text;
    bool first = true;
    for (const QString& line : lines) {
        // The break goes before every line but the first, so "A", "", "B" becomes A, two breaks
        // and B, which shows as one empty line between them.
        if (!first) text += CrLf;
        text += line;
        first = false;
    }
    // The closing break is asked for text by text. It shows as extra space under the last line of
    // a box and as one more colon at the end of the log line.
    if (endsWithCrLf) text += CrLf;
    return text;
}

}  // namespace

// The macro must expand to a string literal, because QStringLiteral builds its data at compile
// time. The address goes into the texts when BuildMessages runs and is not a slot for the caller
// to fill.
QString UpdateAddress() { return QStringLiteral(QUORVEL_UPDATE_URL); }
QString ServiceMailAddress() { return QStringLiteral(QUORVEL_SERVICE_EMAIL); }

// clang-format off
void BuildMessages()
{
    // Must stay the first assignment: Join reads CrLf for each text below, and with an empty value
    // the lines of a text would run together. Running the function again builds the same texts
    // afresh.
    CrLf = QStringLiteral("\r\n");
    // The format name is wanted twice, in the first line and in the question. One QString::replace
    // call fills both, since it replaces every occurrence.
    Messages[MsgFormatDropsEventInfo] = Join({Line("*** format does not support Event Name, Event Site and Event Date Information."),
             Line("This information will not be saved."),
             Line("If you need to save this information please use PBN or BRE formats."),
             Empty(),
             Line("Do you want to save current Board Set in *** format anyway?")}, EndsWithCrLf);
    // Two kinds of slot: nnn takes the board number and *** the format name. The search for nnn is
    // case-sensitive by default, so it has to stay in small letters here and in the code that
    // fills it.
    Messages[MsgBoardIncompleteCannotSave] = Join({Line("Board number: nnn is incomplete."),
             Line("This Board Set cannot be saved in *** format."),
             Line("If you need to save this Board Set please use PBN or BRE format.")}, EndsWithCrLf);
    // The counterpart of the text before it, for formats that can hold an incomplete board: it
    // ends in a question, so it needs a box that can answer yes or no.
    Messages[MsgBoardIncompleteSaveAnyway] = Join({Line("Board number: nnn is incomplete."),
             Line("Incomplete boards can be saved in *** format."),
             Empty(),
             Line("Do you want to proceed?")}, EndsWithCrLf);
    // Like the text on event information, this one holds the format name twice. It is about sets
    // that do not start at board 1, whose numbers would be lost in the file.
    Messages[MsgFormatDropsBoardNumbers] = Join({Line("First Board for the current Board Set is not board number 1."),
             Line("*** format does not support board numbers."),
             Line("If you need to save board numbers please use PBN format."),
             Empty(),
             Line("Do you want to save current Board Set in *** format anyway?")}, EndsWithCrLf);
    // The plural of MsgBoardIncompleteCannotSave, where nnn stands for several numbers. Singular
    // and plural are separate entries, so a change of wording has to be made in both.
    Messages[MsgBoardsIncompleteCannotSave] = Join({Line("Boards number: nnn are incomplete."),
             Line("This Board Set cannot be saved in *** format."),
             Line("If you need to save this Board Set please use PBN or BRE format.")}, EndsWithCrLf);
    // The plural of MsgBoardIncompleteSaveAnyway, with the same two slots and the same question.
    Messages[MsgBoardsIncompleteSaveAnyway] = Join({Line("Boards number: nnn are incomplete."),
             Line("Incomplete boards can be saved in *** format."),
             Empty(),
             Line("Do you want to proceed?")}, EndsWithCrLf);
    // *** stands where the error number belongs and ### where its description belongs. Swapping
    // the two still gives a readable box, so a mix-up is easily overlooked.
    Messages[MsgSaveError] = Join({Line("Error: *** during save operation - ###"),
             Line("Save operation aborted!")});
    // Same layout as MsgSaveError, so both can be filled in the same way. MsgLoadRefused is the
    // form for a failure that has no number.
    Messages[MsgLoadError] = Join({Line("Error: *** during load operation - ###"),
             Line("Load operation aborted!")});
    Messages[MsgUnknownFormatSave] = Join({Line("Unknow file format: ***"),
             Line("Save operation aborted!")});
    Messages[MsgUnknownFormatLoad] = Join({Line("Unknow file format: ***"),
             Line("Load operation aborted!")});
    Messages[MsgNoBoardSet] = Join({Line("Board Set does not exist. Request ignored!")});
    // No slot here, so it can be shown as it stands. The USB texts further down have one for an
    // error number.
    Messages[MsgMachineNotAnswering] = Join({Line("Cannot communicate with Quorvel."),
             Line("Please check if power is connected to the machine and try again.")}, EndsWithCrLf);
    // The version needed is part of the wording, and only the version found is a slot. The same
    // holds for the other firmware texts, so moving a limit in the code means changing the text
    // here too.
    Messages[MsgReadNeedsFirmware] = Join({Line("Read function requires Firmware version 2.24 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    // The address is joined to the sentence before Line adds its margins, so the blanks go around
    // the whole line and not around the parts.
    Messages[MsgSortNeedsFirmware] = Join({Line("Sort function requires Firmware version 2.69 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgLostCommunicationDealing] = Join({Line("Lost Communication with Quorvel  -  Dealing Aborted!")});
    Messages[MsgDriverUpdate] = Join({Line("Current USB driver version: ***"),
             Line("Driver update is recommended."),
             Line(QStringLiteral("See ") + UpdateAddress() + QStringLiteral(" for details."))}, EndsWithCrLf);
    // The six blanks before the bracket are a run like any margin, so the log closes them up: the
    // box shows a gap there, while the log line has the bracket directly after the name.
    Messages[MsgUsbCannotCommunicate] = Join({Line("Cannot communicate with Quorvel      (Error: ***)"),
             Line("Please check if USB cable is connected to the PC and Quorvel.", 6, 0),
             Line("If connection is OK please disconnect USB cable momentarily and reconnect."),
             Blanks(1),
             Line("Click OK to retry communication.", 6, 4)});
    // The first line is the same as in MsgUsbCannotCommunicate, with the same slot. The advice
    // differs, and this text does not offer a retry.
    Messages[MsgUsbDriversMissing] = Join({Line("Cannot communicate with Quorvel      (Error: ***)"),
             Line("USB drivers are not installed", 6, 0),
             Empty(),
             Line("Please install USB drivers and try again")}, EndsWithCrLf);
    Messages[MsgConfirmClearBoard] = Join({Line("Do you really want to clear current board?", 6, 7)});
    Messages[MsgBoardIncompleteCannotDeal] = Join({Line("Board incomplete - cannot deal this board.", 6, 7)});
    // Names both ways out, clearing the board or generating an empty set, because a read is
    // refused while the board holds cards.
    Messages[MsgBoardNotEmptyCannotRead] = Join({Line("Board not empty - cannot read this board."),
             Line("Please clear this board or generate an empty board set.")});
    Messages[MsgLostCommunicationMaintenance] = Join({Line("Lost Communication with Quorvel  -  Maintenance Aborted!")});
    Messages[MsgParametersUpdated] = Join({Line("Parameters updated OK")});
    Messages[MsgFirmwareDownloaded] = Join({Line("New Firmware downloaded OK")});
    // *** is the error and ### the place where programming stopped; both have to be filled.
    Messages[MsgProgrammingError] = Join({Line("Error: *** during programming at ###")});
    Messages[MsgBadFirmwareFile] = Join({Line("Incorrect or corrupted firmware file"),
             Line("Please select correct file and try to update firmware again")});
    // Asks about moving to the first board, while MsgLastBoardDealtSave opens almost the same way
    // but asks about saving. The answer means something different for each, so the two must not be
    // exchanged.
    Messages[MsgLastBoardDealtGoFirst] = Join({Line("You have succesfully dealt the last board in the set."),
             Empty(),
             Line("Do you wish to move to the first board?")});
    Messages[MsgLastBoardDealtSave] = Join({Line("You have succesfully dealt last board in the set."),
             Empty(),
             Line("Do you wish to save the current board set?")});
    Messages[MsgSetNotSaved] = Join({Line("Current Board Set has not been saved."),
             Empty(),
             Line("Do you want to save the current Board Set?")});
    Messages[MsgLastBeforeFirst] = Join({Line("Last Board Number must be greater or equal to the First Board Number.")});
    // 640 is written into the wording here, in MsgLastBoardMax and in both MsgPref range texts. A
    // change of the highest board number has to reach all four.
    Messages[MsgFirstBoardMax] = Join({Line("Maximum allowable value for the First Board Number is 640.")});
    Messages[MsgLastBoardMax] = Join({Line("Maximum allowable value for the Last Board Number is 640.", 6, 7)});
    // *** takes the name of a set that the history already holds. Answering yes stores a second
    // set under that name; FindHistorySession is declared to return the newest of such sets.
    Messages[MsgDuplicateHistory] = Join({Line("File *** already exists in the History File."),
             Empty(),
             Line("Do you want to store duplicate history?")});
    // In the log this becomes "File format error: Too many records:  : Load operation aborted!".
    // The five blanks after the words and the one before the colon make a run of six, so the colon
    // closes up to the word.
    Messages[MsgTooManyRecords] = Join({Line("File format error", 6, 5),
             Line("Too many records", 6, 5),
             Empty(),
             Line("Load operation aborted!")});
    // In the file format texts *** is the thing found and ### the place. Here the place is a
    // record number; the texts for line-based input say "in line" instead.
    Messages[MsgBadRecordLength] = Join({Line("File format error", 6, 5),
             Line("Incorrect record length = ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgInvalidCharacter] = Join({Line("File format error", 6, 5),
             Line("Invalid character: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgBadCardValue] = Join({Line("File format error", 6, 5),
             Line("Incorrect card value: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgDuplicateCardValue] = Join({Line("File format error", 6, 5),
             Line("Duplicate card value: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // Here *** is a position inside the record and not a value, so a single error needs both
    // numbers to be found in the file.
    Messages[MsgIllegalCardCode] = Join({Line("File format error", 6, 5),
             Line("Illegal card code at position: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgDuplicateCardAtPosition] = Join({Line("File format error", 6, 5),
             Line("Duplicate card at position: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // The count in *** is the one found. The text does not say which hand it belongs to, only the
    // record.
    Messages[MsgBadHandCardCount] = Join({Line("File format error", 6, 5),
             Line("Incorrect hand card count: ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgUnexpectedCharAtPosition] = Join({Line("File format error", 6, 5),
             Line("Unexpected charater at position:  ***  in record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // The record number is the only slot. There is no ***, since the error is a difference between
    // two parts and not one wrong value.
    Messages[MsgDupPartsDiffer] = Join({Line("File format error", 6, 5),
             Line("Board does not match in both parts of DUP record: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgFileEmpty] = Join({Line("File format error", 6, 5),
             Line("File is empty"),
             Empty(),
             Line("Load operation aborted!")});
    // Margins of 0, 0 give the bare words. This text and the four after it carry none of the
    // blanks that the box texts have.
    Messages[MsgBoardsLoaded] = Join({Line("*** Boards were loaded", 0, 0)});
    // Ends in a colon because the allocation has to follow it. MsgFirstBoardLabel and
    // MsgLastBoardLabel supply the words for its two numbers.
    Messages[MsgFormatNoBoardNumbers] = Join({Line("*** format does not support board numbers. Loaded boards are allocated as follows:", 0, 0)});
    Messages[MsgFirstBoardLabel] = Join({Line("First Board:", 0, 0)});
    Messages[MsgLastBoardLabel] = Join({Line("Last Board:", 0, 0)});
    // The wording fixes a layout: the hint has to stand below the box for the First Board number.
    Messages[MsgAllocationHint] = Join({Line("To change board allocation enter a new First Board number in the text box above.", 0, 0)});
    // The upper limit is a slot here, not a fixed 640, so the caller can give a lower one: a set
    // of 36 boards has to start at 605 or below to end within 640.
    Messages[MsgBadFirstBoard] = Join({Line("Incorrect value for First Board number"),
             Line("First Board numbers must be between 1 and ***"),
             Empty(),
             Line("Please enter correct value.")});
    // The quotes around *** belong to the text, so the slot takes the bare character.
    Messages[MsgExpectedCharMissing] = Join({Line("File format error", 6, 5),
             Line("Expected character '***' not found in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // MsgCsvBadBoardNumber further down has exactly the same words under its own entry. A change
    // made here does not reach it.
    Messages[MsgBadBoardNumberInLine] = Join({Line("File format error", 6, 5),
             Line("Invalid board number in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgInvalidString] = Join({Line("File format error", 6, 5),
             Line("Invalid string *** in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // Only the line is named, not the token, so there is one slot.
    Messages[MsgTokenOrder] = Join({Line("File format error", 6, 5),
             Line("Incorrect order of tokens in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgUnexpectedCharInLine] = Join({Line("File format error", 6, 5),
             Line("Unexpected character '***' in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgDuplicateCardInLine] = Join({Line("File format error", 6, 5),
             Line("Duplicate card '***' in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // Suits and hands have separate texts, this one and the next, so the reader of the box can
    // tell which separator there was too much of.
    Messages[MsgTooManySuitChanges] = Join({Line("File format error", 6, 5),
             Line("Too many suit changes in line: ###", 6, 5),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgTooManyHandChanges] = Join({Line("File format error", 6, 5),
             Line("Too many hand changes in line: ###", 6, 5),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgBadStringLength] = Join({Line("File format error", 6, 5),
             Line("Incorrect length of string in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgPbnEventChars] = Join({Line("In PBN format line breaks are not allowed in the Event Name, Event Site and Event Date fields")});
    // The angle brackets are plain characters and not a slot; the text is shown as it stands,
    // without the limits of the set.
    Messages[MsgFromBoardInvalid] = Join({Line("\"From Board\" value is incorrect"),
             Line("This value must be in range of <First Board - Last Board>"),
             Empty(),
             Line("Please correct this value.")});
    Messages[MsgToBoardInvalid] = Join({Line("\"To Board\" value is incorrect"),
             Line("This value must be in range of <First Board - Last Board>"),
             Empty(),
             Line("Please correct this value.")});
    // For two values that are each in range but in the wrong order, which is why it asks to
    // correct both and the two texts before it ask for one.
    Messages[MsgToBeforeFrom] = Join({Line("\"To Board\" value must be equal or higher than the \"From Board\" value", 6, 5),
             Empty(),
             Line("Please correct these values.")});
    // The first of several card texts, each with its own lowest version: 2.27 here, 2.32 for
    // Danish, 2.90 for Swedish, 2.40 for Large Index and 2.66 for Small Index. Only the version
    // found is a slot.
    Messages[MsgNationalNeedsFirmware] = Join({Line("Settings for National cards other than the standard requires Firmware version 2.27 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgDanishNeedsFirmware] = Join({Line("Using Danish cards requires Firmware version 2.32 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgSwedishNeedsFirmware] = Join({Line("Using Swedish cards requires Firmware version 2.90 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    // Speaks of what the machine itself can do, so it offers no update. MsgJumboNeedsFirmware is
    // the text for the same setting when the firmware is what is too old.
    Messages[MsgNoJumboCapability] = Join({Line("Your Quorvel machine is not suitable to deal Large Indexed (Jumbo) cards."),
             Line("This setting cannot be selected", 6, 5)}, EndsWithCrLf);
    Messages[MsgJumboNeedsFirmware] = Join({Line("Using cards with Large Index requires Firmware version 2.40 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgSmallIndexNeedsFirmware] = Join({Line("Using cards with Small Index requires Firmware version 2.66 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgBoardCheckNeedsFirmware] = Join({Line("Using Board Number Check requires Firmware version 2.40 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgNoBoardNumberReader] = Join({Line("Your Quorvel machine is not equipped with a Board Number Reader."),
             Line("This setting cannot be selected", 6, 5)}, EndsWithCrLf);
    // Margins of five act differently in the log. Five blanks and the one beside the colon make
    // six on both sides, so the lines meet as "number:Please", while the five blanks at the very
    // start stay.
    Messages[MsgBoardNumberUnreadable] = Join({Line("Cannot read board number", 5, 5),
             Line("Please check if board has correct Board Number Label", 5, 4)});
    // *** is the board expected and ### the one found. MsgTestDealWrongCard has them the other way
    // round, so code copied from one to the other would report the two swapped.
    Messages[MsgWrongBoardInserted] = Join({Line("Incorrect board inserted", 5, 5),
             Line("Expected board no: ***  -  Inserted board no: ###", 5, 5)});
    // For a file that lacks board numbers, whereas MsgFormatNoBoardNumbers is for a format that
    // cannot hold them. It names its format in the wording and has no slot.
    Messages[MsgDupNoBoardNumbers] = Join({Line("Loaded DUP file does not have board numbers. Loaded boards are allocated as follows:", 0, 0)});
    Messages[MsgPrintError] = Join({Line("Error: *** during printing - ###"),
             Line("Print aborted!")});
    Messages[MsgDeepFinesseSlow] = Join({Line("Deep Finesse analysis can take up to a few minutes per board."),
             Line("Do you want to continue?", 6, 5)});
    Messages[MsgDdsFast] = Join({Line("Peltaro DDS analysis usually takes few seconds per board."),
             Line("Do you want to continue?", 6, 5)});
    Messages[MsgPrintUnanalysed] = Join({Line("Printing analysis is selected but some boards have not been analyzed"),
             Line("Do you want to print anyway?", 6, 5)});
    // InitLogFile fills this one: *** with the program folder and ### with "Error: number,
    // description". The ### line has no blanks after it, so the inserted text ends the line.
    Messages[MsgDataFolderError] = Join({Line("Cannot access or create Quorvel_Data directory", 6, 5),
             Line("Application Path: ***", 6, 5),
             Line("###", 6, 0),
             Line("Application will continue but logging and history functions will be disabled", 6, 5)});
    // Same slots and same last three lines as MsgDataFolderError, so all three texts of this kind
    // can be filled by the same steps.
    Messages[MsgHistoryReadError] = Join({Line("Error during reading history file", 6, 4),
             Line("Application Path: ***", 6, 5),
             Line("###", 6, 0),
             Line("Application will continue but logging and history functions will be disabled", 6, 5)});
    Messages[MsgHistorySaveError] = Join({Line("Error during saving history file", 6, 4),
             Line("Application Path: ***", 6, 5),
             Line("###", 6, 0),
             Line("Application will continue but logging and history functions will be disabled", 6, 5)});
    Messages[MsgAlreadyRunning] = Join({Line("Quorvel application is already running"),
             Line("It is not possible to run multiple instances of this application")});
    Messages[MsgServiceFileError] = Join({Line("Error: *** during writing service file - ###")});
    // Blanks(4) and its two neighbours make a run of six in the log, so the colons meet: "now. ::
    // Please click OK to start".
    Messages[MsgServiceFileStart] = Join({Line("Service File   ***   will be created."),
             Line("If there is a problem with card recognition please put the problem card into the feeder now."),
             Blanks(4),
             Line("Please click OK to start")});
    // The mail address is built in, as the update address is elsewhere. Only the file name in ***
    // is left to fill.
    Messages[MsgServiceFileCreated] = Join({Line("Service File   ***   has been created sucessfully.", 6, 5),
             Blanks(4),
             Line(QStringLiteral("Please attach it to the email and send to ") + ServiceMailAddress())}, EndsWithCrLf);
    // The one text here with a && slot of three signs beside *** and ###. All three have to be
    // replaced, or the signs themselves show in the box.
    Messages[MsgReinstall] = Join({Line("&&& ###"),
             Line("***"),
             Blanks(1),
             Line("Please reinstall Quorvel software and try again")});
    Messages[MsgFirmwareUpdatePrompt] = Join({Line("Attempting to download new firmware to the Quorvel."),
             Line("Firmware file: ***"),
             Blanks(1),
             Line("Do you want to interrupt current activity and proceed with update?")});
    Messages[MsgDiscardChanges] = Join({Line("Changes were not accepted"),
             Blanks(1),
             Line("Discard changes and exit?")});
    Messages[MsgNoUpdateWhileDealing] = Join({Line("Attempting to download new firmware to the Quorvel."),
             Line("Firmware update is not possible while dealing"),
             Line("Attempt will be ignored.")});
    // A short reason with no slot. MsgAnalysisError and MsgAnalysisTricks carry a second line that
    // is nothing but ***, for details known only when the analysis fails.
    Messages[MsgAnalysisBadBoard] = Join({Line("Incomplete or incorrect board")});
    Messages[MsgAnalysisDllNotFound] = Join({Line("DLL not found")});
    Messages[MsgAnalysisDllFunction] = Join({Line("DLL function error")});
    Messages[MsgAnalysisDllPath] = Join({Line("DLL function path error", 6, 4),
             Line("Path: ***", 6, 5)});
    Messages[MsgAnalyzerError] = Join({Line("Analyzer Error", 6, 4),
             Line("Path: ***", 6, 5)});
    Messages[MsgAnalysisError] = Join({Line("Analysis Error."),
             Line("***")});
    Messages[MsgAnalysisTricks] = Join({Line("Incorrect number of tricks.", 6, 4),
             Line("***")});
    Messages[MsgAllBoardsAnalysed] = Join({Line("All boards have already been analyzed.")});
    Messages[MsgBoardAnalysed] = Join({Line("This board has already been analyzed.")});
    Messages[MsgBusyAnalysing] = Join({Line("This function cannot be used while analysis is running"),
             Line("Please wait for analysis to finish or cancel it and try again")});
    // A single line can have the closing break too: Join adds it after the last line, whatever the
    // number of lines.
    Messages[MsgAnalysisRunning] = Join({Line("Analysis is already running.")}, EndsWithCrLf);
    Messages[MsgCannotExitAnalysing] = Join({Line("The program cannot exit while analysis is running"),
             Line("Please wait for analysis to finish or cancel it and try again")});
    Messages[MsgPrefFirstBoardRange] = Join({Line("First Board number must be between 1 and 640"),
             Line("Please enter correct value")});
    Messages[MsgPrefLastBoardRange] = Join({Line("Last Board number must be between 1 and 640 and must be greater than or equal to the First Board number"),
             Line("Please enter correct value")});
    Messages[MsgAcceptBeforeAnalysis] = Join({Line("Please accept changes before analysis", 6, 5)}, EndsWithCrLf);
    Messages[MsgAutoSetupStart] = Join({Line("You are entering Auto Setup function for *** Card Index."),
             Line("Please put the 10 of Spades into the feeder."),
             Blanks(6),
             Line("Click OK to begin...", 6, 4)}, EndsWithCrLf);
    // The words name three answers, so the box has to offer Yes, No and Cancel. With other buttons
    // the instruction would point to something that is not there.
    Messages[MsgLogSetFound] = Join({Line("Found Board Set record at line: ***"),
             Blanks(6),
             Line("Click YES to process, NO to skip, or Cancel to abort loading", 6, 4)}, EndsWithCrLf);
    // Three slots: *** for the error, ^^^ for the line of the log file and ### for the
    // description. ^^^ is used in no other text here, so shared code that fills only *** and ###
    // would leave it standing.
    Messages[MsgLogLoadError] = Join({Line("Error: *** in line: ^^^ during loading of the log file.", 6, 7),
             Line("###", 6, 3),
             Blanks(6),
             Line("Load operation aborted!")}, EndsWithCrLf);
    Messages[MsgLogSyntaxError] = Join({Line("Syntax error in Log file at line: ***"),
             Blanks(6),
             Line("Load operation aborted!")}, EndsWithCrLf);
    Messages[MsgBoardSwitchFailed] = Join({Line("The Board is too transparent or incorrectly fitted", 6, 5),
             Blanks(6),
             Line("Board Switch calibration failed", 6, 5)}, EndsWithCrLf);
    // 200 is fixed in this wording, while MsgBoardSwitchValue takes its number through ***. If the
    // recommended default changes, this text has to follow.
    Messages[MsgBoardSwitchDefault] = Join({Line("There was no problem detecting this board.", 6, 5),
             Blanks(6),
             Line("Board Switch Sensitivity value 200 is recommended."),
             Line("Do you want to update it?", 6, 5)});
    Messages[MsgBoardSwitchValue] = Join({Line("The Board Switch Sensitivity value of *** is recommended."),
             Blanks(6),
             Line("Do you want to update it?", 6, 5)});
    Messages[MsgAutoSetupDone] = Join({Line("Auto Setup completed successfully.", 6, 7),
             Blanks(6),
             Line("Do you want to update parameters?", 6, 5)});
    // The first line has 20 blanks after it. With the one beside the colon that is 21 in the log:
    // three runs of six go and three blanks stay.
    Messages[MsgAutoSetupFailed] = Join({Line("Auto Setup failed .", 6, 20),
             Blanks(6),
             Line("Please be sure that the 10 of Spades is in the feeder and try again.")});
    Messages[MsgAutoSetupNeedsFirmware] = Join({Line("AutoSetup function requires Firmware version 2.80 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    // Unlike the texts about a function needing newer firmware, this one is about the file chosen
    // for download, so it gives neither the current version nor an address.
    Messages[MsgFirmwareTooOld] = Join({Line("Your Quorvel machine requires firmware 2.80 or later", 6, 5),
             Blanks(6),
             Line("Please select proper firmware and try to download again")});
    Messages[MsgTestDealNeedsFirmware] = Join({Line("Test Deal function requires Firmware version 2.83 or later."),
             Line("Current Firmware version is ***", 6, 5),
             Empty(),
             Line(QStringLiteral("Please update firmware from ") + UpdateAddress() + QStringLiteral(" and try again."))}, EndsWithCrLf);
    Messages[MsgCsvBadBoardNumber] = Join({Line("File format error", 6, 5),
             Line("Invalid board number in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    Messages[MsgBadLineLength] = Join({Line("File format error", 6, 5),
             Line("Incorrect length of line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // *** takes the error number and ### a whole line of description. The last line tells the user
    // that no set results from the failure.
    Messages[MsgRandomSourceError] = Join({Line("Error: *** in RtlGenRandom procedure"),
             Line("###", 6, 5),
             Line("Board Set cannot be generated")});
    // The order of the deck is spelled out because the test compares each card recognised with the
    // one expected. It has to agree with the order the test works through.
    Messages[MsgTestDealStart] = Join({Line("You have entered Test Deal function."),
             Line("Please put a flashed deck in the feeder.", 6, 4),
             Line("The deck should be flashed in the following way:", 6, 5),
             Line("bottom - 2S-AS,2H-AH,2D-AD,2C-AC - Top"),
             Empty(),
             Line("Click OK to proceed.", 6, 5)});
    Messages[MsgTestDealMachineError] = Join({Line("Error *** was encountered during Test Deal.", 5, 4),
             Empty(),
             Line("Click OK to generate Service File.", 5, 7)});
    // *** is the card recognised and ### the card expected. Both stand in the middle of the
    // sentence, so the values should read as card names there.
    Messages[MsgTestDealWrongCard] = Join({Line("The *** was recognised but ### was expected.", 5, 4),
             Empty(),
             Line("Click OK to generate Service File.", 5, 7)});
    Messages[MsgTestDealPassed] = Join({Line("Test Deal was finished sucesfully.", 5, 4),
             Line("To find the problem it is required to repeat Test Deal until error occurs.", 5, 5),
             Empty(),
             Line("Click OK to deal again.", 5, 4)});
    Messages[MsgConfirmParameters] = Join({Line("Incorrect parameters can lead to mailfunction of the machine.", 5, 4),
             Empty(),
             Line("Proceed with update?", 5, 5)});
    Messages[MsgBoardSwitchStart] = Join({Line("You have entered Calibrate Board Switch function."),
             Line("Please insert the problem board into the machine.", 6, 4),
             Empty(),
             Line("Click OK to proceed.", 6, 5)});
    // Names the line where the comment was opened, not the end of the file where its missing close
    // is noticed, since the opening is the place to look at.
    Messages[MsgCommentNotClosed] = Join({Line("File format error", 6, 5),
             Line("Comment opened in line: ### is not closed"),
             Empty(),
             Line("Load operation aborted!")});
    // A notice after a load that went on: *** takes the line numbers. When no board at all is
    // left, MsgNoBoardDealsSkipped is the matching text, and it says that the load was aborted.
    Messages[MsgDealsWithoutBoardSkipped] = Join({Line("Deals without a board number were skipped in lines: ***"),
             Empty(),
             Line("The other boards were loaded.")});
    // States which version counts: for a board given more than once, what came last. The loader
    // has to keep to that for the text to be true.
    Messages[MsgBoardsRepeatedWithOtherDeal] = Join({Line("Boards given again with another deal, dealer or vulnerability: ***"),
             Empty(),
             Line("What was given last was loaded.")});
    // One of three texts with the same first line; MsgMachineStillBusyReading and
    // MsgMachineStillBusySorting say "read" and "sorted" instead of "dealt". The entry has to
    // match the job that was refused.
    Messages[MsgMachineStillBusy] = Join({Line("Quorvel is still busy with an earlier job."),
             Line("Nothing was dealt. Please wait until the machine has finished and try again.")});
    // Names Retry and Cancel, so it needs a box with those two buttons. Cancel stops the machine's
    // earlier job here and does not merely close the box.
    Messages[MsgMachineBusyAtStart] = Join({Line("Quorvel is still busy with an earlier job."),
             Line("Press Retry to wait until the machine has finished it, or Cancel to stop it.")});
    // For a deal the machine did not confirm. MsgRunLinkFailed is the milder case: the machine
    // reported the board dealt, but the proof did not arrive, so the cards may well be right.
    Messages[MsgRunNotConfirmed] = Join({Line("Quorvel did not confirm that every card is in its pocket."),
             Line("Please check the cards of this board and deal it again.")});
    // Promises that finished boards keep their results and the current one gets none. Code that
    // stops the analysis has to leave the set in that state.
    Messages[MsgStopAnalysis] = Join({Line("The boards analyzed so far keep their results."),
             Line("The board in work is left without them."),
             Empty(),
             Line("Do you want to stop the analysis?")});
    Messages[MsgNoBoardDealsSkipped] = Join({Line("File format error", 6, 5),
             Line("No board found: the deals in lines *** have no board number"),
             Empty(),
             Line("Load operation aborted!")});
    // A hand written as "-" is excluded by the wording, so only boards with some other wrong count
    // belong in ***. They are loaded all the same, as incomplete boards.
    Messages[MsgHandsNotThirteenCards] = Join({Line("Deals with a hand of neither 13 cards nor \"-\" in boards: ***"),
             Empty(),
             Line("These boards were loaded as incomplete boards.")});
    Messages[MsgReplaceExistingFile] = Join({Line("*** already exists."),
             Line("Do you want to replace it?")});
    Messages[MsgRunLinkFailed] = Join({Line("Quorvel reported the board dealt, but the link failed to bring back its proof."),
             Line("Please check that each pocket holds its hand's cards, and deal the board again if not.")});
    // Reading is stricter than dealing: without confirmation the board is not stored, so the whole
    // deck has to go through again. MsgReadLinkFailed has the same outcome.
    Messages[MsgReadNotConfirmed] = Join({Line("Quorvel did not confirm which card went to which pocket."),
             Line("The board was not stored. Please feed the whole deck again and read the board again.")});
    Messages[MsgReadLinkFailed] = Join({Line("Quorvel reported the board read, but the link failed to bring back the cards read."),
             Line("The board was not stored. Please feed the whole deck again and read the board again.")});
    Messages[MsgSortNotConfirmed] = Join({Line("Quorvel did not confirm that every card is in the pocket of its suit."),
             Line("Please check the four piles and sort the cards again.")});
    // Repeats the pattern of MsgRunLinkFailed for sorting: the user checks the piles by eye and
    // sorts again only if one is wrong.
    Messages[MsgSortLinkFailed] = Join({Line("Quorvel reported the sort done, but the link failed to bring back its proof."),
             Line("Please check that each pile holds one suit, and sort the cards again if not.")});
    Messages[MsgMachineStillBusyReading] = Join({Line("Quorvel is still busy with an earlier job."),
             Line("Nothing was read. Please wait until the machine has finished and try again.")});
    Messages[MsgMachineStillBusySorting] = Join({Line("Quorvel is still busy with an earlier job."),
             Line("Nothing was sorted. Please wait until the machine has finished and try again.")});
    Messages[MsgBreLinesIncomplete] = Join({Line("Board lines cut short, or with a hand of neither 13 cards nor none, in boards: ***"),
             Empty(),
             Line("These boards were loaded as incomplete boards.")});
    // Only the results of the boards in *** are left out; their deals are kept, so the boards can
    // be analyzed again.
    Messages[MsgAnalysisLeftOut] = Join({Line("Double dummy results that could not be read were left out in boards: ***"),
             Empty(),
             Line("The deals of these boards were loaded.")});
    // *** takes the name of the encoding found. The fourth line is empty, so the advice stands
    // apart from the closing line.
    Messages[MsgUnsupportedEncoding] = Join({Line("File format error", 6, 5),
             Line("Unsupported text encoding: ***"),
             Line("Please save the file as ANSI or UTF-8 text and load it again."),
             Empty(),
             Line("Load operation aborted!")});
    // For a load that fails with a reason but no error number: there is only ### to fill, unlike
    // MsgLoadError with its two slots.
    Messages[MsgLoadRefused] = Join({Line("Error during load operation - ###"),
             Line("Load operation aborted!")});
    Messages[MsgBreEventLinesMissing] = Join({Line("File format error", 6, 5),
             Line("Fewer than three event lines before the board in line: ###"),
             Empty(),
             Line("Load operation aborted!")});
    // Belongs with MsgNoBoardWithDeal as a pair: this one is a notice that some boards were passed
    // over, the other the error when none is left to load.
    Messages[MsgBoardsWithoutDeal] = Join({Line("Boards without a deal that could be read: ***"),
             Empty(),
             Line("These boards were not loaded.")});
    // Differs from MsgBoardsWithoutDeal in the outcome: these boards do get into the set, as
    // incomplete ones.
    Messages[MsgDealsWithoutFourHands] = Join({Line("Deals that do not give four hands in boards: ***"),
             Empty(),
             Line("These boards were loaded as incomplete boards.")});
    Messages[MsgNoBoardWithDeal] = Join({Line("File format error", 6, 5),
             Line("No board found: the boards *** have no deal that could be read"),
             Empty(),
             Line("Load operation aborted!")});
}
// clang-format on

QString MessageLogLine(const QString& text, const QString& title)
{
    QString line = text;
    // Two lines with margins of six come out as "A : B". The break turns into " : ", which leaves
    // seven blanks on each side of the colon, and the next step takes six of them away. A line
    // break that is not the full pair stays, and LogLineText escapes it later.
    line.replace(CrLf, QStringLiteral(" : "));
    // Runs of six blanks go, scanning from the left without overlap; what is
    // left of a longer run stays.
    line.replace(QStringLiteral("      "), QString());
    // Added after the blanks were removed, so the indent and the title keep theirs. Slots have
    // been filled by now, so a run of six blanks inside an inserted value is lost as well.
    return QStringLiteral("    ") + title + QStringLiteral(": ") + line;
}

void ShowMessage(const QString& text, int style, const QString& title)
{
    // The box comes first and the log line is written once MsgBox returns. Its answer is not
    // passed on, so a question whose answer counts has to call MsgBox itself. With logging off,
    // the second step does nothing.
    MsgBox(text, style, title);
    WriteLogLine(MessageLogLine(text, title));
}

void ShowStatus(const QString& text)
{
    // Stored before the sink is called and also when there is none, so the last text can be read
    // without a window.
    LastStatusText = text;
    // The test is needed: calling an empty std::function throws std::bad_function_call.
    if (statusSink) statusSink(text);
}

// Passing nullptr removes the sink, as the main window does when it goes. A sink that captures an
// object has to be removed before that object is destroyed.
void SetStatusSink(std::function<void(const QString&)> sink) { statusSink = std::move(sink); }

void ResetStatusState()
{
    // Clears the status line only; the Messages table and CrLf stay as they were built.
    LastStatusText.clear();
    statusSink = nullptr;
}
