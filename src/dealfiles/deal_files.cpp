/*
 * Asks the questions that precede a save and passes on what a load found besides the boards. The
 * three Accepted functions each take a format name, fill it into a message and return whether the
 * writer may go on; "Save_" settings decide whether the operator is asked.
 * BuildIncompleteBoardList produces the text that IncompleteBoardsAccepted judges, empty meaning
 * that the set is complete. Event texts take one of two routes, depending on whether
 * SetEventTextTarget has installed a receiver.
 */
#include "dealfiles/deal_files.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDialog>
#include <QStringView>
#include <algorithm>

QString LoadedFormat;

void ResetLoadedFormat() { LoadedFormat.clear(); }

namespace {

EventTextTarget eventTextTarget;

constexpr int IncompleteListLimit = 30;

// The default handed to GetSetting is "1", so a question is asked unless the setting holds
// something else.
bool SetupIsOne(const char* key)
{
    return GetSetting(SetupSection, QString::fromLatin1(key), QStringLiteral("1")) == QStringLiteral("1");
}

int EventTextLimit(EventField field) { return field == EventField::Date ? EventDateLimit : EventNameLimit; }

}  // namespace

QString FirstLineNamingFile(const QString& text, const QString& path)
{
    // Text without a line break counts as one line. Blanks that end the line stay behind the
    // inserted name.
    qsizetype end = text.indexOf(CrLf);
    if (end < 0) end = text.size();
    // The name goes behind the line's words, before its trailing blanks.
    qsizetype words = end;
    while (words > 0 && text[words - 1] == u' ') --words;
    return text.left(words) + WithFileName(QString(), path) + text.mid(words);
}

QString ListWithinLimit(const QStringList& items, int limit)
{
    QString list;
    for (const QString& item : items) {
        // The length is tested before an item is added, so the list can run past the limit. With
        // limit 30 and items 1 to 12, the text has 29 characters after 10, still takes 11 to reach
        // 33, and then ends with ".... " in place of 12.
        if (list.size() >= limit) return list + QStringLiteral(".... ");
        if (!list.isEmpty()) list += QStringLiteral(", ");
        list += item;
    }
    return list;
}

QString BuildIncompleteBoardList()
{
    QStringList boards;
    // The range test keeps the index inside the set whatever FirstBoard and LastBoard hold.
    for (int board = FirstBoard; board <= LastBoard; ++board)
        if (board >= 1 && board <= MaxBoardNumber && BoardSet[board].Status != 2) boards << QString::number(board);
    return ListWithinLimit(boards, IncompleteListLimit);
}

bool IncompleteBoardsAccepted(const QString& formatName, const QString& incompleteBoardList, IncompleteBoards rule)
{
    if (incompleteBoardList.isEmpty()) return true;
    // Board numbers have at most three digits: a list that short names one board.
    const bool oneBoard = incompleteBoardList.size() <= 3;
    int message = 0;
    if (rule == IncompleteBoards::Refused)
        message = oneBoard ? MsgBoardIncompleteCannotSave : MsgBoardsIncompleteCannotSave;
    else
        message = oneBoard ? MsgBoardIncompleteSaveAnyway : MsgBoardsIncompleteSaveAnyway;
    QString text = Messages[message];
    text.replace(QStringLiteral("nnn"), incompleteBoardList);
    text.replace(QStringLiteral("***"), formatName);
    // A refusal does not depend on "Save_Incomplete"; that setting governs just the question
    // below, and switching it off means acceptance.
    if (rule == IncompleteBoards::Refused) {
        ShowMessage(text, MsgStyle::Critical, QStringLiteral("Save Error"));
        return false;
    }
    if (!SetupIsOne("Save_Incomplete")) return true;
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Exclamation, QStringLiteral("Save Board Set")) == MsgResult::Yes;
}

bool EventWarningAccepted(const QString& formatName)
{
    if (!SetupIsOne("Save_Event")) return true;
    QString text = Messages[MsgFormatDropsEventInfo];
    text.replace(QStringLiteral("***"), formatName);
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Save Boards Set")) == MsgResult::Yes;
}

bool BoardNumberWarningAccepted(const QString& formatName)
{
    // A set that starts at board 1 is saved without this question.
    if (FirstBoard == 1 || !SetupIsOne("Save_Numbers")) return true;
    QString text = Messages[MsgFormatDropsBoardNumbers];
    text.replace(QStringLiteral("***"), formatName);
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Save Boards Set")) == MsgResult::Yes;
}

// An empty function brings back direct storage in EventName, EventSite and EventDate.
void SetEventTextTarget(EventTextTarget target) { eventTextTarget = std::move(target); }

void PutEventText(EventField field, const QString& fullText)
{
    // The boxes refuse a text as long as their limit: cut to fit instead.
    const QString text = fullText.left(EventTextLimit(field) - 1);
    // With a target installed, the event variables are not touched here; updating them is left to
    // the receiver.
    if (eventTextTarget) {
        eventTextTarget(field, text);
        return;
    }
    switch (field) {
    case EventField::Name: EventName = text; break;
    case EventField::Site: EventSite = text; break;
    case EventField::Date: EventDate = text; break;
    }
}

void OfferBoardNumberAllocation()
{
    if (!SetupIsOne("Load_Allocation")) return;
    // The dialog's result is not used, and a null screen just skips the offer. The unique_ptr
    // deletes the dialog on return.
    std::unique_ptr<QDialog> dialog(CreateScreen(ScreenName::Load_number, QApplication::activeWindow()));
    if (dialog) dialog->exec();
}
