/*
 * Keeps the hand-off section in the settings file, loading that file afresh for each read and
 * sending every write through one shared update. Open sets the path and must succeed first: until
 * then reads give nothing and writes return false. The writes that carry a final or progress
 * status add the run token in the same update.
 */
#include "bridges/common/handoff_store.h"

#include "platform/settings_file.h"

namespace handoff {

bool IsFinalStatus(std::string_view done)
{
    // Accepts "99" and "90" to "97". A progress pair of evalone, such as "05", starts with a
    // declarer digit 0 to 3 and so is not final.
    return done.size() == 2 && (done == Finished || (done[0] == '9' && done[1] >= '0' && done[1] <= '7'));
}

bool Store::Open()
{
    path_ = settings_file::StorePath();
    const auto sections = settings_file::Load(path_);
    open_ = sections && sections->count(Section) > 0;
    return open_;
}

bool Store::Write(const char* name, const std::string& value) { return Update({{name, value}}); }

bool Store::WriteDone(const std::string& done) { return Update({{DoneValue, done}, {RunTokenValue, runToken_}}); }

bool Store::WriteEndValues(const std::string& result, const std::string& done, const std::string& error)
{
    return Update({{ResultValue, result}, {DoneValue, done}, {ErrorValue, error}, {RunTokenValue, runToken_}});
}

bool Store::Update(const std::map<std::string, std::string>& values)
{
    if (!open_) return false;
    return settings_file::Update(path_, [&](settings_file::Sections& sections) {
        for (const auto& [name, value] : values) sections[Section][name] = value;
    });
}

std::optional<std::string> Store::Read(const char* name) const
{
    if (!open_) return std::nullopt;
    const auto sections = settings_file::Load(path_);
    if (!sections) return std::nullopt;
    auto section = sections->find(Section);
    if (section == sections->end()) return std::nullopt;
    auto value = section->second.find(name);
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

bool WriteEndValues(Store& store, bool lastStoreOk, const std::string& result, const std::string& done,
                    const std::string& error)
{
    // After a failed store operation nothing is written, and the caller gets false.
    return lastStoreOk && store.WriteEndValues(result, done, error);
}

}  // namespace handoff
