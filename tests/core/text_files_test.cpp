// The error boxes of a failed file operation and reading text files.
#include "core/file_failure.h"
#include "core/messages.h"
#include "core/text_files.h"
#include "support/scripted_prompts.h"
#include "support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxes, EachFailureShowsItsOwnNumberAndTheTableKeepsItsPlaceholders)
{
    ScriptedPrompts prompts;
    const QString loadText = Messages[MsgLoadError];
    ShowLoadError({2, QStringLiteral("No such file or directory")});
    ShowLoadError({21, QStringLiteral("Is a directory")});
    ShowSaveError({28, QStringLiteral("No space left on device")});
    ASSERT_EQ(prompts.boxes().size(), 3u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(loadText)
                  .replace(QStringLiteral("***"), QStringLiteral("2"))
                  .replace(QStringLiteral("###"), QStringLiteral("No such file or directory")));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("Error: 21 during load operation - Is a directory")));
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Load Error"));
    EXPECT_TRUE(
        prompts.boxes()[2].text.contains(QStringLiteral("Error: 28 during save operation - No space left on device")));
    EXPECT_EQ(prompts.boxes()[2].title, QStringLiteral("Save Error"));
    EXPECT_EQ(prompts.boxes()[2].style, MsgStyle::Critical);
    EXPECT_EQ(Messages[MsgLoadError], loadText);
}

// Line ends of every kind, and the choice between UTF-8 and Latin-1 from the
// bytes of the whole file.
TEST(TextLineReader, LineEndsAndTheTextsEncoding)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        // CR CR LF is what a CR LF becomes through a text-mode stream: one line end.
        {"every line end", "a\r\nb\nc\rd\r\r\ne\r\r\r\nf\r\r", {"a", "b", "c", "d", "e", "", "f", ""}},
        {"Latin-1", "Chorz\xF3w\r\n\xE9t\xE9", {QStringLiteral("Chorzów"), QStringLiteral("été")}},
        {"UTF-8 without the mark",
         "Chorz\xC3\xB3w\r\n\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xE2\x82\xAC 5 \xF0\x9F\x82\xA1",
         {QStringLiteral("Chorzów"), QStringLiteral("\u0141\u00f3d\u017a \u20ac 5 \U0001F0A1")}},
        {"UTF-8 with the mark", "\xEF\xBB\xBFZ\xC3\xBCrich\nx", {QStringLiteral("Zürich"), "x"}},
        {"the mark before ASCII", "\xEF\xBB\xBFplain", {"plain"}},
        // One byte that UTF-8 does not allow anywhere in the file keeps it Latin-1.
        {"UTF-8 then a Latin-1 byte", "Chorz\xC3\xB3w\n\xE9", {QStringLiteral("ChorzÃ³w"), QStringLiteral("é")}},
        {"a sequence cut at the end", "Chorz\xC3\xB3w\n\xC3", {QStringLiteral("ChorzÃ³w"), QStringLiteral("Ã")}},
        {"an overlong form", "\xC0\xAF", {QStringLiteral("À¯")}},
        {"an encoded surrogate", "\xED\xA0\x80", {QStringLiteral("í\u00a0\u0080")}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {QStringLiteral("ô\u0090\u0080\u0080")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir::homePath() + QStringLiteral("/lines.txt");
        WriteTestFile(path, c.bytes);
        TextLineReader reader(path);
        ASSERT_TRUE(reader.Open(nullptr));
        QStringList lines;
        QString line;
        while (reader.ReadLine(line)) lines << line;
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(reader.Failed(nullptr));
    }
}

}  // namespace
