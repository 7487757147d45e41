// The hand records as a text file: a header or date that the file's
// single-byte text cannot hold is asked about before anything is written.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "printing/print_options.h"
#include "printing/printing_fixtures.h"
#include "printing/text_hand_records.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Runs the same two-board print twice through scripted dialogs, with a header whose letters do not
// all fit the file's encoding. Answering No must leave no file behind and the status text at
// Print. Answering Yes must write the file, with a question mark in place of each letter that does
// not fit.
TEST(TextHandRecordsCharacters, CancelWritesNothingAndYesWritesTheReplacement)
{
    MakeTwoBoardSet();
    EventDate = QStringLiteral("17.12.2026");
    const QString path = QDir::homePath() + QStringLiteral("/records.txt");
    PrintOptions options = OptionsForBoards(1, 2);
    options.header = QStringLiteral("\u0141\u00f3d\u017a Cup");
    ScriptedPrompts prompts;
    prompts.AnswerFile({true, path, 1});
    prompts.AnswerBox(MsgResult::No);
    PrintHandRecordsToText(options);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print to the Text File"));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("\u0141 \u017a")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(LastStatusText, QStringLiteral("Print"));

    prompts.AnswerFile({true, path, 1});
    prompts.AnswerBox(MsgResult::Yes);
    PrintHandRecordsToText(options);
    // The accented o fits as byte F3, while the first and fourth letters become question marks.
    // The literal is split because the d after F3 would otherwise be read as part of the hex
    // escape.
    EXPECT_TRUE(
        FileBytes(path).contains("\r\nSession: ?\xF3"
                                 "d? Cup "));
}

}  // namespace
