// evaltwo run as the analysis runner runs it: one child process per board.
#include "bridge_process.h"

#include "bridges/common/deal_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::string ProgramFolder = QUORVEL_PROGRAM_FOLDER;

// App_path has to name an existing folder, or the run ends with 92. Done starts at "00", so a
// later "99" comes from the program.
settings_file::Values RunnerStart() { return {{"App_path", ProgramFolder}, {"Break", "00"}, {"Done", "00"}}; }

TEST(Evaltwo, ConsoleOfAGoodRun)
{
    SetHandoffValues(RunnerStart());
    auto tokens = RandomDealTokens(7);
    BridgeRun run = RunBridge({"evaltwo", tokens, {}, {}});
    std::string start = "\n\rPeltaro DDS\n\rCURRENT DIRECTORY: " + std::filesystem::current_path().string();
    // Searching backwards from position 0 tests that the console begins with this text.
    EXPECT_EQ(run.console.rfind(start, 0), 0u) << run.console;
    const std::vector<std::string_view> views(tokens.begin(), tokens.end());
    EXPECT_NE(run.console.find(handoff::PbnDealText(views) + "\n\rCURRENT DIRECTORY: " + ProgramFolder +
                               " LENGTH: " + std::to_string(ProgramFolder.size()) + "\n\rDLL DIRECTORY: "),
              std::string::npos)
        << run.console;
    // Lengths are worked out from ProgramFolder, since the folder depends on the build. The second
    // one counts the folder and eleven characters more.
    EXPECT_NE(
        run.console.find(" LENGTH: " + std::to_string(ProgramFolder.size() + 11) + "\n\r\n\rAnalizing\n\r\n\r Done"),
        std::string::npos)
        << run.console;
}

// The start values belong to the row, so that a row can change App_path. The console text may
// stand anywhere in the output.
struct FailureRow {
    const char* name;
    std::vector<std::string> tokens;
    settings_file::Values start;
    std::string console;
    std::string done;
    std::string error;
};

TEST(Evaltwo, FailureRows)
{
    auto deal = RandomDealTokens(3);
    auto shortDeal = deal;
    shortDeal.pop_back();
    auto withoutWest = deal;
    // A lower case hand letter names no card but leaves 52 tokens. The deal passes the count
    // check, and it is the solver that refuses it, with West empty.
    for (std::string& token : withoutWest)
        if (token[0] == 'W') token[0] = 'w';
    // West holds one of North's cards in place of one of his own.
    auto cardTwice = deal;
    // If North's first token is "NSA", West's first becomes "WSA". The count stays 52, one card is
    // held twice and West's old card is in no hand.
    auto west = std::find_if(cardTwice.begin(), cardTwice.end(), [](const std::string& t) { return t[0] == 'W'; });
    auto north = std::find_if(cardTwice.begin(), cardTwice.end(), [](const std::string& t) { return t[0] == 'N'; });
    *west = "W";
    *west += north->substr(1);
    auto missingFolder = RunnerStart();
    missingFolder["App_path"] = std::string(std::getenv("HOME")) + "/no such folder";

    // A wrong number of tokens gives 91 with an empty Error. A deal that the solver refuses gives
    // 96, with the solver's number both on the console and in Error.
    const FailureRow rows[] = {
        {"51 tokens", shortDeal, RunnerStart(), "\n\r Incorrect input string", "91", ""},
        {"54 tokens",
         [&] {
             auto t = deal;
             t.push_back("NSA");
             t.push_back("NSK");
             return t;
         }(),
         RunnerStart(), "\n\r Incorrect input string", "91", ""},
        {"hand without West", withoutWest, RunnerStart(), "\n\r DDS error,14", "96", "14"},
        {"card in two hands", cardTwice, RunnerStart(), "\n\r DDS error,4", "96", "4"},
        {"program folder missing", deal, missingFolder, "\n\r dds.dll not found", "92", ""},
    };
    for (const FailureRow& row : rows) {
        // Sets App_path and Done again, so a row does not start with the end status of the one
        // before.
        SetHandoffValues(row.start);
        BridgeRun run = RunBridge({"evaltwo", row.tokens, {}, {}});
        auto values = HandoffValues();
        EXPECT_EQ(run.exitCode, 0) << row.name;
        EXPECT_NE(run.console.find(row.console), std::string::npos) << row.name << run.console;
        EXPECT_EQ(values["Done"], row.done) << row.name;
        EXPECT_EQ(values["Error"], row.error) << row.name;
        // Four declarers by five strains, all at level zero. evalone differs here: it leaves its
        // version text in Result after a failure.
        EXPECT_EQ(values["Result"], std::string(20, '0')) << row.name;
        EXPECT_EQ(values["dds_version"], "01.00") << row.name;
    }
}

TEST(Evaltwo, WritesNothingWithoutTheSectionOrWithoutAppPath)
{
    auto deal = RandomDealTokens(4);
    // Started by hand before any run: no store at all, so no program folder.
    BridgeRun run = RunBridge({"evaltwo", deal, {}, {}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.console.ends_with("LENGTH: 10\n\r\n\r dds.dll not found")) << run.console;
    // The run must not create a store of its own.
    EXPECT_FALSE(settings_file::Load(settings_file::StorePath()).has_value());

    // The section without App_path: the version is written, the end values not.
    SetHandoffValues({{"Done", "00"}});
    run = RunBridge({"evaltwo", deal, {}, {}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.console.find("LENGTH: 10\n\r\n\r dds.dll not found"), std::string::npos) << run.console;
    // Comparing the whole section shows that Done kept its start value and that neither Result nor
    // Error was added.
    EXPECT_EQ(HandoffValues(), (settings_file::Values{{"Done", "00"}, {"dds_version", "01.00"}}));
}

TEST(Evaltwo, ProgramFolderWithBlanks)
{
    // A folder name with blanks stays one value and one current folder.
    std::string folder = std::string(std::getenv("HOME")) + "/program folder";
    // The folder stays empty and the run still ends with 99, so evaltwo needs App_path to exist
    // but not to hold a solver library. A missing folder gives 92 in the failure rows.
    std::filesystem::create_directories(folder);
    auto start = RunnerStart();
    start["App_path"] = folder;
    SetHandoffValues(start);
    BridgeRun run = RunBridge({"evaltwo", RandomDealTokens(5), {}, {}});
    // The length printed after the path shows that the name was not cut at the blank.
    EXPECT_NE(run.console.find("CURRENT DIRECTORY: " + folder + " LENGTH: " + std::to_string(folder.size())),
              std::string::npos);
    EXPECT_EQ(HandoffValues()["Done"], "99");
}

}  // namespace
