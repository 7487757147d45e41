#pragma once
// The analysis hand-off between the analysis runner and the bridge programs:
// the values of the settings section "Deep_Finesse" and the status codes that
// a bridge leaves in "Done".
//
// Order of one run: the runner writes "App_path" and "Break" "00" when its
// window loads, and "Done" "00" before it starts each bridge. The bridge writes
// its version value, reads "App_path", may write progress pairs into "Done",
// and at its end writes "Result", then "Done", then "Error", each only when the
// store operation before it succeeded; so a final "Done" that the runner reads
// always comes with its "Result" already in place.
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
    // True when the store holds the section.
    bool Open();
    bool Write(const char* name, const std::string& value);
    // Nothing when the store is not open or the value is missing.
    std::optional<std::string> Read(const char* name) const;

private:
    std::string path_;
    bool open_ = false;
};

// The three end values of a bridge, each written only when the store operation
// before it succeeded (lastStoreOk for the first).
void WriteEndValues(Store& store, bool lastStoreOk, const std::string& result, const std::string& done,
                    const std::string& error);

}  // namespace handoff
