#pragma once
// Helpers of the deal-file tests: fixture files, the cleared set a reader
// starts from, and the box a failed load shows.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "platform/settings.h"
#include "support/scripted_prompts.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

inline QString FixturePath(const QString& name) { return QDir::homePath() + u'/' + name; }

inline QString WriteFixture(const QString& name, const QByteArray& bytes)
{
    const QString path = FixturePath(name);
    WriteTestFile(path, bytes);
    return path;
}

// The set as the Load command leaves it before it calls a reader.
inline void ClearSetForLoad(const QString& path)
{
    for (int b = 1; b <= MaxBoardNumber; ++b) BoardSet[b] = EmptyBoard;
    FirstBoard = 1;
    LastBoard = 0;
    CurrentBoard = 1;
    BoardSetFileName = path;
}

inline void SetSetup(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Setup"), QString::fromLatin1(key), QString::fromLatin1(value));
}

// A parser's message with both placeholders filled, as the box shows it.
inline QString ExpectedLoadError(MessageSlot slot, const QString& fill, int number, bool inLine)
{
    QString text = Messages[slot];
    text.replace(QStringLiteral("***"), fill);
    text.replace(QStringLiteral("###"), QString::number(number));
    if (inLine) text.replace(QStringLiteral("record"), QStringLiteral("line"));
    return text;
}

// A format error's text as its box shows it: the first line names the file.
inline QString NamingFile(QString text, const QString& path)
{
    const QString head = QStringLiteral("File format error");
    const qsizetype at = text.indexOf(head);
    if (at >= 0) text.insert(at + head.size(), QStringLiteral(" (") + path + u')');
    return text;
}

// The single box of a failed load of BoardSetFileName.
inline void ExpectLoadErrorBox(const ScriptedPrompts& prompts, const QString& text)
{
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Error"));
    EXPECT_EQ(prompts.boxes()[0].style, 16);
    EXPECT_EQ(prompts.boxes()[0].text.toStdString(), NamingFile(text, BoardSetFileName).toStdString());
    EXPECT_EQ(LastStatusText, QStringLiteral("Load operation aborted"));
}

// Loads `bytes` as the file `name` with `load` and expects it refused with `expected`.
template <class Load>
void ExpectLoadRefused(const QString& name, const QByteArray& bytes, Load load, const QString& expected)
{
    ScriptedPrompts boxes;
    LastStatusText.clear();
    ClearSetForLoad(WriteFixture(name, bytes));
    EXPECT_EQ(load(), 0);
    ExpectLoadErrorBox(boxes, expected);
}

// North spades, East hearts, South diamonds, West clubs.
inline BoardRecord SuitPerHand()
{
    BoardRecord board;
    for (int card = 1; card <= 52; ++card) board.Holder[card] = CardSuit[card];
    ComputeBoardStats(board);
    return board;
}
