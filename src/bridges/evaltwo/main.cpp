// evaltwo: the double-dummy table of one deal with the DDS solver, reported
// through the analysis hand-off. Started by the analysis runner with the deal
// as 52 card tokens; always ends with exit code 0.
#include "bridges/common/console.h"
#include "bridges/common/deal_tokens.h"
#include "bridges/common/handoff_store.h"
#include "bridges/common/runner_link.h"
#include "bridges/common/solver_setup.h"

#include <dds/dll.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace handoff;

namespace {

// The solver is linked into this program; the line names the file it came from.
std::string SolverLibraryPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CalcDDtablePBN), &info) && info.dli_fname) return info.dli_fname;
    return "libdds";
}

// The absolute value of a solver error, limited to 99 (computed without
// overflow for the most negative value).
int ErrorNumber(int result)
{
    long long magnitude = result < 0 ? -static_cast<long long>(result) : result;
    return static_cast<int>(std::min<long long>(magnitude, 99));
}

// The solver takes a table deal on trust and fails inside its search when a
// hand is short or a card is dealt twice, so such deals get the solver's own
// error codes here without a call. 1 when the deal can be solved.
int CheckDeal(std::string_view pbn)
{
    unsigned seen[4] = {};
    int handSize = 0;
    int suit = 0;
    for (char c : pbn.substr(2)) {
        if (c == '.') {
            ++suit;
        } else if (c == ' ') {
            if (handSize != 13) return RETURN_CARD_COUNT;
            handSize = 0;
            suit = 0;
        } else {
            unsigned bit = 1u << RankLetters.find(c);
            if (seen[suit] & bit) return RETURN_DUPLICATE_CARDS;
            seen[suit] |= bit;
            ++handSize;
        }
    }
    return handSize == 13 ? RETURN_NO_FAULT : RETURN_CARD_COUNT;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<RunnerLink> runner = StartedByRunner();
    EndWithRunner(runner);
    Print("\n\rPeltaro DDS\n\r");
    PrintCurrentFolder();

    Store store(runner ? runner->token : std::string());
    bool lastStoreOk = store.Open();
    lastStoreOk = store.Write(DdsVersionValue, BridgeVersion);

    std::string status;
    std::string error;
    int tricks[5][4] = {};

    if (argc != DealTokenCount + 1) {
        Print("\n\r Incorrect input string");
        status = BadCommandLine;
    } else {
        std::vector<std::string_view> tokens(argv + 1, argv + argc);
        const std::string pbn = PbnDealText(tokens);
        Print(pbn + "\n\r");

        const std::optional<std::string> appPath = store.Read(AppPathValue);
        lastStoreOk = appPath.has_value();
        // The runner names the program folder; a bridge that cannot enter it
        // takes its solver as not found there.
        const bool inProgramFolder = appPath && !appPath->empty() && ::chdir(appPath->c_str()) == 0;
        PrintCurrentFolder();
        PrintLibraryLine(SolverLibraryPath(), appPath);

        if (!inProgramFolder) {
            Print("\n\r dds.dll not found");
            status = LibraryNotLoaded;
        } else {
            ddTableDealPBN deal{};
            std::strncpy(deal.cards, pbn.c_str(), sizeof deal.cards - 1);
            ddTableResults table{};
            Print("\n\rAnalizing");
            Print("\n\r");
            std::fflush(stdout);
            int result = CheckDeal(pbn);
            if (result == RETURN_NO_FAULT) {
                SetUpSolver();
                result = CalcDDtablePBN(deal, &table);
            }
            if (result == RETURN_NO_FAULT) {
                Print("\n\r Done");
                status = Finished;
                std::memcpy(tricks, table.resTable, sizeof tricks);
            } else {
                error = std::to_string(ErrorNumber(result));
                Print("\n\r DDS error," + error);
                status = EngineFailure;
            }
        }
    }

    const bool stored = WriteEndValues(store, lastStoreOk, ResultFromTrickTable(tricks), status, error);
    EndProcess(BridgeExitCode(runner, stored));
}
