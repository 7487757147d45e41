#pragma once
// What several benchmark programs share.
#include "platform/prompts.h"

#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

// A box in a benchmark run means the set-up went wrong: say so and go on.
class PrintedPrompts final : public Prompts {
public:
    int MessageBox(const QString& text, int, const QString& title) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return MsgResult::Ok;
    }
    FileDialogAnswer OpenFile(const FileDialogRequest&) override { return {}; }
    FileDialogAnswer SaveFile(const FileDialogRequest&) override { return {}; }
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
};

// Processor time (user and system) of this process (RUSAGE_SELF) or of its
// ended children (RUSAGE_CHILDREN).
inline double ProcessorSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The holders (1..4 by card 1..52) of a random deal.
inline std::array<std::uint8_t, 53> RandomHolders(std::mt19937& random)
{
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    std::shuffle(cards.begin(), cards.end(), random);
    std::array<std::uint8_t, 53> holders{};
    for (std::size_t i = 0; i < 52; ++i)
        holders[static_cast<std::size_t>(cards[i])] = static_cast<std::uint8_t>(1 + i / 13);
    return holders;
}

// The machine's load average over the last minute, for the ratio's line: the
// ratios are only comparable between runs under a like load.
inline std::string LoadText()
{
    double load[1] = {};
    char text[48];
    std::snprintf(text, sizeof text, "load %.1f", ::getloadavg(load, 1) == 1 ? load[0] : -1.0);
    return text;
}
