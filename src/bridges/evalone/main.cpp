// evalone: the double-dummy table of one deal from the analysis engine
// library, reported through the analysis hand-off. The engine is not asked for
// a table: for each declarer and strain the contracts of one to seven levels go
// to it in turn and it classes the opening leads; the first level at which a
// lead defeats the contract ends the strain. Always ends with exit code 0.
#include "bridges/common/console.h"
#include "bridges/common/deal_tokens.h"
#include "bridges/common/engine_protocol.h"
#include "bridges/common/handoff_store.h"
#include "bridges/common/runner_link.h"

#include <dlfcn.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace handoff;

namespace {

// State of one run, shared by main and AnalyseStrain. The first failure code put into status stops
// the loops of both and is what main finally stores as "Done".
struct Run {
    explicit Run(const std::string& runToken) : store(runToken) {}

    Store store;
    // Outcome of the latest store operation alone; at the end it decides whether the end values
    // are written.
    bool lastStoreOk = false;
    std::string status;  // empty while the run goes well
    std::string error;
    // Ask calls this without a check, so it must be set first.
    EngineEntry engine = nullptr;

    std::string Ask(const std::string& command) const
    {
        // The reply is copied at once because the engine's text lasts only until its next call; a
        // null reply becomes an empty string.
        const char* reply = engine(command.c_str());
        return reply ? std::string(reply) : std::string();
    }
};

// Levels made by the declarer in the strain (0..7), or -1 when the run took a
// failure status.
int AnalyseStrain(Run& run, const std::string& dealText, int declarer, int strain)
{
    int levelIndex = 0;
    int defeating = 0;
    do {
        const std::string prefix = ContractPrefix(levelIndex, StrainLetters[strain], DeclarerLetters[declarer]);
        const std::string contractReply = run.Ask(prefix + dealText);

        // Cancelling is polled once per contract, between the contract command and the classing of
        // its leads. A missing value marks the store operation as failed but does not stop the
        // analysis.
        const std::optional<std::string> breakValue = run.store.Read(BreakValue);
        run.lastStoreOk = breakValue.has_value();
        if (breakValue && breakValue->compare(0, 2, CancelRequest) == 0) {
            run.status = Cancelled;
            run.error = contractReply;
            Print(Cancelled);
        }

        // A cancelled run also takes the else branch, which keeps the status already set.
        if (contractReply.size() == DealTextLength && run.status.empty()) {
            defeating = 0;
            int making = 0;
            int unclassified = 0;
            std::string classes;
            int replyNumber = 0;
            // Defeating and making leads add up over the replies, while the unclassified count
            // starts again with each one, so the loop ends at the first reply that leaves no lead
            // open.
            do {
                unclassified = 0;
                classes = run.Ask(ClassifyLeadsCommand);
                Print(prefix.substr(ContractCommandStart.size()) + " - " + std::to_string(++replyNumber) + "\r");
                // In "SAg HKb " the class letters stand at 2 and 6.
                for (std::size_t i = 2; i < classes.size(); i += 4) {
                    char letter = classes[i];
                    if (letter == UnclassifiedLead)
                        ++unclassified;
                    else if (letter == DefeatingLead)
                        ++defeating;
                    else if (letter == MakingLead)
                        ++making;
                    else if (run.status.empty()) {
                        run.status = BadLeadClass;
                        run.error = classes;
                    }
                }
            } while (unclassified > 0 && run.status.empty());
            Print("\n\r");
            // The leader holds thirteen cards, so any other sum means that leads are missing or
            // were counted twice.
            if (run.status.empty() && defeating + making != 13) {
                run.status = LeadCountWrong;
                run.error = classes;
            }
            // Moves past the level just tested, even when it was defeated; the return value takes
            // that step back.
            ++levelIndex;
        } else {
            if (run.status.empty()) run.status = EngineFailure;
            run.error = contractReply;
        }
    } while (defeating == 0 && levelIndex < 7 && run.status.empty());

    if (!run.status.empty()) return -1;
    // If the contracts for 7 to 10 tricks make and the one for 11 is defeated, levelIndex has
    // reached 5 and the result is 4. A defeat at the first level gives 0.
    return defeating > 0 ? levelIndex - 1 : 7;
}

// Loads the engine from the program folder by its absolute path only.
void* LoadEngine(const std::string& libraryPath)
{
    if (libraryPath.empty() || libraryPath[0] != '/') return nullptr;
    // RTLD_NOW resolves all symbols here, so an incomplete library fails at loading and not in a
    // later call.
    return ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before any output or store access, so that a bridge whose runner has gone leaves
    // nothing behind.
    const std::optional<RunnerLink> runner = StartedByRunner();
    EndWithRunner(runner);
    Print("\n\rDeep Finesse\n\r");
    PrintCurrentFolder();

    Run run(runner ? runner->token : std::string());
    run.lastStoreOk = run.store.Open();
    // Write returns false on a store that did not open, so replacing the flag keeps that failure.
    run.lastStoreOk = run.store.Write(EvaloneVersionValue, BridgeVersion);

    std::vector<std::string_view> tokens(argv + 1, argv + argc);
    bool tokensUsable = argc == DealTokenCount + 1;
    // EngineDealText takes three characters from each token and relies on this check.
    for (std::string_view token : tokens) tokensUsable = tokensUsable && token.size() >= 3;

    // Stays the stored "Result" of a run that fails; twenty digits replace it only after all
    // strains are finished.
    std::string result = BridgeVersion;
    if (!tokensUsable) {
        Print("\n\r Incorrect input string");
        run.status = BadCommandLine;
    } else {
        const std::optional<std::string> appPath = run.store.Read(AppPathValue);
        run.lastStoreOk = appPath.has_value();
        // The outcome can be ignored because the library is loaded by its full path, whatever the
        // current folder is.
        if (appPath && !appPath->empty()) (void)::chdir(appPath->c_str());
        PrintCurrentFolder();
        const std::string libraryPath = appPath ? *appPath + "/" + EngineLibraryFile : std::string();
        PrintLibraryLine(libraryPath, appPath);

        void* library = appPath ? LoadEngine(libraryPath) : nullptr;
        if (!library) {
            Print("\n\r Df_Main.dll not found");
            run.status = LibraryNotLoaded;
        } else if (!(run.engine = reinterpret_cast<EngineEntry>(::dlsym(library, EngineEntryName)))) {
            Print("\n\r DLL Function error");
            run.status = EntryMissing;
        } else {
            Print("\n\rDLL loaded ok\n\r");
            const std::string languageReply = run.Ask(SetLanguageCommand);
            // Only an empty reply means that the language was set.
            if (!languageReply.empty()) {
                Print("\n\r" + languageReply);
                run.error = languageReply;
                run.status = LanguageRefused;
            }
        }

        if (run.status.empty()) {
            Print("\n\rAnalizing");
            Print("\n\r");
            const std::string dealText = EngineDealText(tokens);
            Print("\n\r" + dealText + "\n\r");
            // Pushes buffered text out before the long analysis begins.
            std::fflush(stdout);

            int levels[4][5] = {};
            for (int declarer = 0; declarer < 4 && run.status.empty(); ++declarer) {
                for (int strain = 0; strain < 5 && run.status.empty(); ++strain) {
                    levels[declarer][strain] = AnalyseStrain(run, dealText, declarer, strain);
                    if (!run.status.empty()) break;
                    // Declarer index and number of strains finished: East's hearts, indexes 1 and
                    // 2, give "13".
                    const std::string progress{static_cast<char>('0' + declarer), static_cast<char>('1' + strain)};
                    run.lastStoreOk = run.store.WriteDone(progress);
                }
            }

            if (run.status.empty()) {
                Print("\n\r");
                result.assign(20, '0');
                for (int declarer = 0; declarer < 4; ++declarer) {
                    Print(std::string(1, DeclarerLetters[declarer]) + " ");
                    for (int strain = 0; strain < 5; ++strain) {
                        Print(std::to_string(levels[declarer][strain]) + StrainLetters[strain] + "  ");
                        // Five digits per declarer, no-trump first: South's hearts go to 2 * 5 + 2
                        // = 12, West's clubs to the last place, 19.
                        result[static_cast<std::size_t>(declarer * 5 + strain)] =
                            static_cast<char>('0' + levels[declarer][strain]);
                    }
                    Print("\n\r");
                }
                Print("\n\r End of analising");
                run.status = Finished;
            } else {
                Print("\n\r" + run.error);
            }
        }
    }

    // Has to come before the exit code, which depends on whether the store took the values.
    const bool stored = WriteEndValues(run.store, run.lastStoreOk, result, run.status, run.error);
    EndProcess(BridgeExitCode(runner, stored));
}
