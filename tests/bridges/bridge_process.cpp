/*
 * Runs the analysis programs as child processes and exchanges values with them through the
 * settings store. Callers write the hand-off values first, then run the jobs, then read the values
 * back. RunBridges starts a batch of children, each printing to its own file under HOME, and reads
 * a file only once its child has ended.
 */
#include "bridge_process.h"

#include "bridges/common/deal_tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string StorePathUnder(const std::string& configFolder)
{
    // With a folder given, this must be the file that the child finds through XDG_CONFIG_HOME, or
    // test and program would use different stores.
    return configFolder.empty() ? settings_file::StorePath() : configFolder + "/Quorvel/quorvel.exe.ini";
}

struct Started {
    pid_t pid;
    std::string outputFile;
};

Started Start(const BridgeJob& job, std::size_t number)
{
    // The number is the job's index, so children running together never share a file. A later call
    // uses the same names again, and O_TRUNC drops the old text.
    std::string outputFile = std::string(std::getenv("HOME")) + "/console" + std::to_string(number) + ".txt";
    // The job's own entries replace the inherited ones of the same name.
    std::vector<std::string> own = job.environment;
    if (!job.configFolder.empty()) own.push_back("XDG_CONFIG_HOME=" + job.configFolder);
    // The "=" is kept in the name, so that "HOME=" does not also match an entry such as
    // "HOMEPAGE=x".
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (std::none_of(own.begin(), own.end(), [&](const std::string& o) { return name(o) == name(text); }))
            environment.push_back(text);
    }
    environment.insert(environment.end(), own.begin(), own.end());

    const std::string program = ProgramPath(job.program);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : job.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // All strings and pointer arrays are built before the fork, so the child has only system calls
    // left to make. If execve fails, _exit(127) ends the child without running the test's exit
    // handlers.
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return {pid, outputFile};
}

BridgeRun Finish(const Started& started)
{
    BridgeRun run;
    int status = 0;
    // A child ended by a signal leaves exitCode at -1.
    if (::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream file(started.outputFile, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    run.console = text.str();
    return run;
}

}  // namespace

std::string ProgramPath(const std::string& program)
{
    return program.find('/') == std::string::npos ? std::string(QUORVEL_PROGRAM_FOLDER) + "/" + program : program;
}

std::vector<BridgeRun> RunBridges(const std::vector<BridgeJob>& jobs, std::size_t atOnce)
{
    std::vector<BridgeRun> runs;
    // Five jobs with atOnce 2 run as 0-1, 2-3 and 4, and results keep the order of the jobs.
    // atOnce must be above zero, or first would not advance.
    for (std::size_t first = 0; first < jobs.size(); first += atOnce) {
        std::vector<Started> started;
        for (std::size_t i = first; i < std::min(jobs.size(), first + atOnce); ++i)
            started.push_back(Start(jobs[i], i));
        for (const Started& s : started) runs.push_back(Finish(s));
    }
    return runs;
}

BridgeRun RunBridge(const BridgeJob& job) { return RunBridges({job}, 1).front(); }

std::vector<std::string> RandomDealTokens(unsigned seed)
{
    std::array<std::uint8_t, 53> holders{};
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    std::mt19937 random(seed);
    std::shuffle(cards.begin(), cards.end(), random);
    // Positions 0 to 12 go to holder 1 and 39 to 51 to holder 4, thirteen cards each.
    for (int i = 0; i < 52; ++i)
        holders[static_cast<std::size_t>(cards[static_cast<std::size_t>(i)])] = static_cast<std::uint8_t>(1 + i / 13);
    return handoff::DealTokens(holders);
}

settings_file::Values HandoffValues(const std::string& configFolder)
{
    auto sections = settings_file::Load(StorePathUnder(configFolder)).value_or(settings_file::Sections{});
    return sections["Deep_Finesse"];
}

void SetHandoffValues(const settings_file::Values& values, const std::string& configFolder)
{
    settings_file::Update(StorePathUnder(configFolder), [&](settings_file::Sections& sections) {
        // Only the names given are replaced; other entries of the section stay.
        for (const auto& [name, value] : values) sections["Deep_Finesse"][name] = value;
    });
}
