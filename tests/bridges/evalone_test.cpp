// evalone driven through a scripted engine library, and its console.
#include "bridge_process.h"

#include "bridges/common/deal_tokens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The length of a whole deal text, 52 tokens of four characters. The tests use it as the reply to
// an inputDeal command that lets the run go on; one character more ends it with status 96.
const std::string Taken(208, '#');

// A classification reply: the letters at positions 2, 6, 10, ...
std::string Classes(const std::string& letters)
{
    // Each letter becomes four characters: "gb" gives "SAg SAb ", with the letters at positions 2
    // and 6.
    std::string reply;
    for (char letter : letters) reply += std::string("SA") + letter + ' ';
    return reply;
}

// One g and twelve b, thirteen letters in all. A single g is enough to defeat the contract, so the
// program leaves that strain at the level reached before.
const std::string OneDefeating = Classes("gbbbbbbbbbbbb");
const std::string AllMaking = Classes("bbbbbbbbbbbbb");

// Run writes the engine's replies to a script, resets the hand-off values and starts evalone.
// Afterwards Commands gives what the engine was asked, in order, so a test can match the n-th
// command with the n-th reply.
class Evalone : public ::testing::Test {
protected:
    std::string home = std::getenv("HOME");
    std::string script = home + "/engine script.txt";
    std::string log = home + "/engine log.txt";
    std::vector<std::string> deal = RandomDealTokens(11);

    // An empty token list stands for the fixture's own deal, so a run without any tokens cannot be
    // asked for here.
    BridgeRun Run(const std::vector<std::string>& replies, const std::string& engineFolder = QUORVEL_FAKE_ENGINE_FOLDER,
                  std::vector<std::string> tokens = {})
    {
        // One reply to a line, where an empty reply is an empty line. The file is closed before
        // the child starts, so that the child finds the whole script.
        std::ofstream file(script);
        for (const std::string& reply : replies) file << reply << '\n';
        file.close();
        SetHandoffValues({{"App_path", engineFolder}, {"Break", "00"}, {"Done", "00"}});
        return RunBridge({"evalone",
                          tokens.empty() ? deal : tokens,
                          {},
                          {"QUORVEL_FAKE_ENGINE_SCRIPT=" + script, "QUORVEL_FAKE_ENGINE_LOG=" + log}});
    }

    std::vector<std::string> Commands() const
    {
        // A log that does not exist gives an empty list.
        std::ifstream file(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    std::string DealText() const
    {
        const std::vector<std::string_view> views(deal.begin(), deal.end());
        return handoff::EngineDealText(views);
    }
};

struct FailureRow {
    const char* name;
    std::vector<std::string> replies;
    std::string done;
    std::string error;
};

TEST_F(Evalone, FailureRowsOfTheEngine)
{
    // Replies answer the commands in order: language, contract, classification. Each row fails at
    // its last reply, and that reply is expected in Error. In the last row one g and eleven b make
    // only twelve.
    const FailureRow rows[] = {
        {"refused language", {"Language not found"}, "94", "Language not found"},
        {"empty contract reply", {""}, "96", ""},
        {"contract reply of the wrong length", {"", Taken + "#"}, "96", Taken + "#"},
        {"class letter x", {"", Taken, Classes("gxbbbbbbbbbbb")}, "95", Classes("gxbbbbbbbbbbb")},
        {"g and b not 13", {"", Taken, Classes("gbbbbbbbbbbb")}, "97", Classes("gbbbbbbbbbbb")},
    };
    for (const FailureRow& row : rows) {
        // Removes the commands of the row before, so that the indexes below count from this run's
        // first command.
        std::filesystem::remove(log);
        BridgeRun run = Run(row.replies);
        auto values = HandoffValues();
        EXPECT_EQ(run.exitCode, 0) << row.name;
        EXPECT_EQ(values["Done"], row.done) << row.name;
        EXPECT_EQ(values["Error"], row.error) << row.name;
        // After a failure Result holds the same text as evalone_version and not a table of levels.
        EXPECT_EQ(values["Result"], "01.00") << row.name;
        EXPECT_EQ(values["evalone_version"], "01.00") << row.name;
        ASSERT_TRUE(run.console.ends_with("\n\r" + row.error)) << row.name << run.console;
        auto commands = Commands();
        ASSERT_GE(commands.size(), 1u);
        EXPECT_EQ(commands[0], "setlingoxEnglish");
        // The refused language ends the run after the first command, so only the other rows have a
        // second one to compare.
        if (commands.size() > 1) {
            EXPECT_EQ(commands[1], "inputDeal7NN " + DealText()) << row.name;
        }
    }
}

TEST_F(Evalone, ClassLetterXIsCountedToTheEndOfItsReply)
{
    // The reply after the bad letter still holds an "l", yet no further
    // classification is asked for once a status has been taken.
    BridgeRun run = Run({"", Taken, Classes("gxlbbbbbbbbbb"), AllMaking});
    EXPECT_EQ(HandoffValues()["Done"], "95");
    // Language, contract and one classification; the fourth reply, AllMaking, is left unused.
    EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(Evalone, FailureRowsOfLoadingAndCommandLine)
{
    std::filesystem::create_directories(home + "/empty");
    auto shortToken = deal;
    // The list still has 52 tokens, so this row tests the length of a token and not the count.
    shortToken[20] = "NS";
    auto fiftyOne = deal;
    fiftyOne.pop_back();
    const std::string relativeFolder =
        std::filesystem::relative(QUORVEL_FAKE_ENGINE_FOLDER, std::filesystem::current_path()).string();

    // The folder goes into App_path. The relative row names the same folder as the good runs, yet
    // ends with 92 like a folder without a library.
    struct Row {
        const char* name;
        std::string folder;
        std::vector<std::string> tokens;
        std::string console;
        std::string done;
    } rows[] = {
        {"no library", home + "/empty", deal, "\n\r Df_Main.dll not found", "92"},
        {"relative program folder", relativeFolder, deal, "\n\r Df_Main.dll not found", "92"},
        {"no entry", QUORVEL_FAKE_ENGINE_WITHOUT_ENTRY_FOLDER, deal, "\n\r DLL Function error", "93"},
        {"51 tokens", QUORVEL_FAKE_ENGINE_FOLDER, fiftyOne, "\n\r Incorrect input string", "91"},
        {"token of two characters", QUORVEL_FAKE_ENGINE_FOLDER, shortToken, "\n\r Incorrect input string", "91"},
    };
    for (const Row& row : rows) {
        BridgeRun run = Run({}, row.folder, row.tokens);
        auto values = HandoffValues();
        EXPECT_EQ(run.exitCode, 0) << row.name;
        EXPECT_TRUE(run.console.ends_with(row.console)) << row.name << run.console;
        EXPECT_EQ(values["Done"], row.done) << row.name;
        EXPECT_EQ(values["Error"], "") << row.name;
        EXPECT_EQ(values["Result"], "01.00") << row.name;
    }
    // In none of these rows does the engine get a command.
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(Evalone, TableFromTheLeadClassesWithRepeatedClassification)
{
    // North makes seven no-trump: no lead defeats any level, and the first
    // level needs a second classification. Every other strain fails at once.
    std::vector<std::string> replies{"", Taken, Classes("bbbbllbbbbbbb"), Classes("bb")};
    // The first level took eleven b and two l, and the second reply settled those two, which makes
    // thirteen. Levels 2 to 7 need one contract and one classification each.
    for (int level = 2; level <= 7; ++level) {
        replies.push_back(Taken);
        replies.push_back(AllMaking);
    }
    // Nineteen strains remain, each with two replies. With the 4 and 12 before them that makes 54
    // replies, and the command count below must be the same.
    for (int strain = 1; strain < 20; ++strain) {
        replies.push_back(Taken);
        replies.push_back(OneDefeating);
    }
    BridgeRun run = Run(replies);
    auto values = HandoffValues();
    EXPECT_EQ(values["Done"], "99") << run.console;
    EXPECT_EQ(values["Result"], "70000000000000000000");
    EXPECT_EQ(values["Error"], "");

    auto commands = Commands();
    ASSERT_EQ(commands.size(), replies.size());
    // The number in inputDeal is the tricks needed, level plus six, followed by strain and
    // declarer: 7NN is one no-trump by North and 13NN is seven. Level 2 starts at index 4 and each
    // level takes two commands, so level 7 is at 14 and North's spades at 16.
    EXPECT_EQ(commands[3], "cardclass0");
    EXPECT_EQ(commands[4], "inputDeal8NN " + DealText());
    EXPECT_EQ(commands[14], "inputDeal13NN " + DealText());
    EXPECT_EQ(commands[16], "inputDeal7SN " + DealText());
    EXPECT_EQ(commands.back(), "cardclass0");
    EXPECT_EQ(commands[commands.size() - 2], "inputDeal7CW " + DealText());

    const std::string start = "\n\rDeep Finesse\n\rCURRENT DIRECTORY: " + home +
                              " LENGTH: " + std::to_string(home.size()) +
                              "\n\rCURRENT DIRECTORY: " + QUORVEL_FAKE_ENGINE_FOLDER;
    // Searching backwards from position 0 can match only there, so this tests how the console
    // begins.
    EXPECT_EQ(run.console.rfind(start, 0), 0u) << run.console;
    for (const std::string& piece :
         {"\n\rDLL loaded ok\n\r\n\rAnalizing\n\r\n\r" + DealText() + "\n\r7NN  - 1\r7NN  - 2\r\n\r8NN  - 1\r\n\r",
          std::string("\n\r\n\rN 7N  0S  0H  0D  0C  \n\rE 0N  0S  0H  0D  0C  \n\r"),
          std::string("W 0N  0S  0H  0D  0C  \n\r\n\r End of analising")})
        EXPECT_NE(run.console.find(piece), std::string::npos) << piece << "\n" << run.console;
    EXPECT_TRUE(run.console.ends_with("End of analising"));
}

TEST_F(Evalone, CancelDuringEastsThirdStrainEndsAfterThatContractReply)
{
    // The language reply, then seven strains that fail at once: North's five and East's no-trump
    // and spades. The eighth is East's hearts.
    std::vector<std::string> replies{""};
    for (int strain = 0; strain < 7; ++strain) {
        replies.push_back(Taken);
        replies.push_back(OneDefeating);
    }
    replies.push_back("@break " + Taken);
    replies.push_back(OneDefeating);  // never asked for
    BridgeRun run = Run(replies);
    auto values = HandoffValues();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(values["Done"], "90");
    // Error holds the contract reply without the "@break " put before it in the script.
    EXPECT_EQ(values["Error"], Taken);
    EXPECT_EQ(values["Result"], "01.00");
    EXPECT_TRUE(run.console.ends_with("\r\n\r90\n\r" + Taken)) << run.console;
    auto commands = Commands();
    // One language command, seven strains of two commands and the last contract make 16. No
    // classification follows the cancel.
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands.back(), "inputDeal7HE " + DealText());
}

TEST_F(Evalone, WritesNothingWithoutTheSection)
{
    // The script is written here and not through Run, because Run would create the section that
    // has to be absent.
    std::ofstream(script) << "\n";
    BridgeRun run = RunBridge({"evalone", deal, {}, {"QUORVEL_FAKE_ENGINE_SCRIPT=" + script}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.console.ends_with("LENGTH: 10\n\r\n\r Df_Main.dll not found")) << run.console;
    EXPECT_FALSE(settings_file::Load(settings_file::StorePath()).has_value());
}

}  // namespace
