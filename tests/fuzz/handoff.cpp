// What the analysis programs read from outside: the section "Deep_Finesse" of
// the settings file, and the deal tokens of their command line (here the
// input's blank-separated words).
#include "fuzz_support.h"

#include "bridges/common/deal_tokens.h"
#include "bridges/common/handoff_store.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const QString storePath = QString::fromStdString(settings_file::StorePath());
    QDir().mkpath(QFileInfo(storePath).path());
    WriteInputFile(storePath, data, size);
    handoff::Store store;
    const bool sectionFound = store.Open();
    if (sectionFound)
        for (const char* name : {handoff::AppPathValue, handoff::BreakValue, handoff::DoneValue, handoff::ResultValue})
            (void)store.Read(name);

    std::vector<std::string_view> tokens;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find(' ', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) tokens.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::string deal = handoff::PbnDealText(tokens);
    // The engine's text is made only of tokens the program has checked.
    bool usable = true;
    for (std::string_view token : tokens) usable = usable && token.size() >= 3;
    if (usable) (void)handoff::EngineDealText(tokens);
    // The section found, or tokens that name a whole deal.
    if (sectionFound || std::count_if(deal.begin(), deal.end(), [](char c) {
                            return handoff::RankLetters.find(c) != std::string_view::npos;
                        }) == handoff::DealTokenCount)
        Accepted();
    return 0;
}
