#pragma once
// The analysis hand-off between the analysis runner and the bridge programs:
// the values of the settings section "Deep_Finesse" and the status codes that
// a bridge leaves in "Done".
//
// Order of one run: the runner writes "App_path" and "Break" "00" when its
// window loads, and "Done" "00" before it starts each bridge. The bridge writes
// its version value, reads "App_path", may write progress pairs into "Done",
// and at its end writes "Result", "Done" and "Error" together, only when the
// store operation before them succeeded; so a final "Done" that the runner
// reads always comes with its "Result" and "Error". Every "Done" a bridge
// writes goes with "Run_token", the token its runner gave it (runner_link.h),
// in the same write: the runner takes a report only under its own token.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace handoff {

inline constexpr const char* Section = "Deep_Finesse";

inline constexpr const char* AppPathValue = "App_path";
inline constexpr const char* BreakValue = "Break";
inline constexpr const char* DoneValue = "Done";
inline constexpr const char* ResultValue = "Result";
inline constexpr const char* ErrorValue = "Error";
inline constexpr const char* PathValue = "Path";
inline constexpr const char* EvaloneVersionValue = "evalone_version";
inline constexpr const char* DdsVersionValue = "dds_version";
inline constexpr const char* RunTokenValue = "Run_token";

inline constexpr const char* BridgeVersion = "01.00";

// "Break"
inline constexpr const char* GoOn = "00";
inline constexpr const char* CancelRequest = "98";

// "Done": "00" before a start, a progress pair of evalone (declarer digit and
// strains finished), or one of these final statuses.
inline constexpr const char* NotReported = "00";
inline constexpr const char* Finished = "99";
inline constexpr const char* Cancelled = "90";
inline constexpr const char* BadCommandLine = "91";
inline constexpr const char* LibraryNotLoaded = "92";
inline constexpr const char* EntryMissing = "93";
inline constexpr const char* LanguageRefused = "94";
inline constexpr const char* BadLeadClass = "95";
inline constexpr const char* EngineFailure = "96";
inline constexpr const char* LeadCountWrong = "97";

bool IsFinalStatus(std::string_view done);

// The bridges' view of the section: opened without creating it, so a bridge
// started by hand before any run writes nothing.
class Store {
public:
    // `runToken` goes with every "Done" this store writes.
    explicit Store(std::string runToken = {}) : runToken_(std::move(runToken)) {}
    // True when the store holds the section.
    bool Open();
    bool Write(const char* name, const std::string& value);
    // "Done" with the run token, in one write.
    bool WriteDone(const std::string& done);
    // "Result", "Done" and "Error" with the run token, in one write.
    bool WriteEndValues(const std::string& result, const std::string& done, const std::string& error);
    // Nothing when the store is not open or the value is missing.
    std::optional<std::string> Read(const char* name) const;

private:
    bool Update(const std::map<std::string, std::string>& values);

    std::string runToken_;
    std::string path_;
    bool open_ = false;
};

// The end values of a bridge, written only when the store operation before
// them succeeded (lastStoreOk). True once the store holds them.
bool WriteEndValues(Store& store, bool lastStoreOk, const std::string& result, const std::string& done,
                    const std::string& error);

}  // namespace handoff
