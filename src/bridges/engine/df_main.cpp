// The analysis engine library that evalone loads: one entry, mbedEntryPoint,
// answering the three commands that evalone sends (see
// bridges/common/engine_protocol.h). Leads are classed by solving the deal
// double-dummy with the leader on lead; the solution of a strain and declarer
// is kept, so the seven contracts of one strain cost one solve.
#include "bridges/common/deal_tokens.h"
#include "bridges/common/engine_protocol.h"
#include "bridges/common/solver_setup.h"

#include <dds/dll.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

using namespace handoff;

namespace {

// Tricks that the leader's side takes after each card of the leader's hand,
// in card order (spades from the ace down, then hearts, diamonds, clubs).
struct LeadCard {
    int suit;
    int rank;  // 0 = ace .. 12 = two
    int defenceTricks;
};
using LeadTable = std::array<LeadCard, 13>;

struct Engine {
    std::string reply;
    std::string dealText;                                // the deal of the cached solutions
    unsigned remainCards[4][4] = {};                     // [hand][suit] rank bits as the solver wants them
    std::array<std::optional<LeadTable>, 20> solutions;  // by declarer * 5 + strain
    // The contract in work; -1 before the first one.
    int tricksNeeded = 0;
    int key = -1;
    bool classified = false;
};

Engine engine;

// The solver, loaded with this library, has set itself up by now (evalone
// reports one processor to it); sized here for the one board of the process.
__attribute__((constructor)) void SizeSolver() { SetUpSolver(); }

int SolverRankBit(int rank) { return 1 << (14 - rank); }

// Reads a deal text of 52 tokens "HSR " into the solver's card bits; every card
// once and thirteen to each hand.
bool ReadDeal(std::string_view text, unsigned (&cards)[4][4])
{
    if (text.size() != DealTextLength) return false;
    unsigned seen[4] = {};
    int handSize[4] = {};
    for (int hand = 0; hand < 4; ++hand)
        for (int suit = 0; suit < 4; ++suit) cards[hand][suit] = 0;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        auto hand = HolderLetters.find(text[i]);
        auto suit = SuitLetters.find(text[i + 1]);
        auto rank = RankLetters.find(text[i + 2]);
        if (hand == std::string_view::npos || suit == std::string_view::npos || rank == std::string_view::npos ||
            text[i + 3] != ' ')
            return false;
        unsigned bit = static_cast<unsigned>(SolverRankBit(static_cast<int>(rank)));
        if (seen[suit] & bit) return false;
        seen[suit] |= bit;
        cards[hand][suit] |= bit;
        ++handSize[hand];
    }
    for (int size : handSize)
        if (size != 13) return false;
    return true;
}

// The strain index of the solver: spades, hearts, diamonds, clubs, no-trump.
int SolverStrain(int strain) { return strain == 0 ? 4 : strain - 1; }

std::optional<LeadTable> SolveLeads(int declarer, int strain)
{
    deal position{};
    position.trump = SolverStrain(strain);
    position.first = (declarer + 1) % 4;
    std::memcpy(position.remainCards, engine.remainCards, sizeof position.remainCards);
    futureTricks solution{};
    // Target -1 and solutions 3: every card that the leader can play, with the
    // tricks his side takes after it. Mode 1 searches even when the leader's
    // cards are all equivalent (a whole suit): mode 0 answers that one card
    // unsearched, with the score -2.
    if (SolveBoard(position, -1, 3, 1, &solution, 0) != RETURN_NO_FAULT) return std::nullopt;

    LeadTable table{};
    int count = 0;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank) {
            int bit = SolverRankBit(rank);
            if (!(engine.remainCards[position.first][suit] & static_cast<unsigned>(bit))) continue;
            int tricks = -1;
            for (int k = 0; k < solution.cards; ++k) {
                if (solution.suit[k] == suit && (solution.rank[k] == 14 - rank || (solution.equals[k] & bit))) {
                    tricks = solution.score[k];
                    break;
                }
            }
            if (tricks < 0 || count == 13) return std::nullopt;
            table[static_cast<std::size_t>(count++)] = {suit, rank, tricks};
        }
    }
    if (count != 13) return std::nullopt;
    return table;
}

const char* Reply(std::string text)
{
    engine.reply = std::move(text);
    return engine.reply.c_str();
}

const char* TakeContract(std::string_view command)
{
    command.remove_prefix(ContractCommandStart.size());
    std::size_t digits = command.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || digits > 2 || command.size() < digits + 3)
        return Reply("Invalid contract");
    int tricks = std::stoi(std::string(command.substr(0, digits)));
    auto strain = StrainLetters.find(command[digits]);
    auto declarer = DeclarerLetters.find(command[digits + 1]);
    if (tricks < 7 || tricks > 13 || strain == std::string_view::npos || declarer == std::string_view::npos ||
        command[digits + 2] != ' ')
        return Reply("Invalid contract");

    std::string_view dealText = command.substr(digits + 3);
    if (dealText != engine.dealText) {
        unsigned cards[4][4];
        if (!ReadDeal(dealText, cards)) return Reply("Invalid deal");
        engine.dealText = std::string(dealText);
        std::memcpy(engine.remainCards, cards, sizeof cards);
        engine.solutions = {};
    }
    engine.tricksNeeded = tricks;
    engine.key = static_cast<int>(declarer * 5 + strain);
    engine.classified = false;
    return Reply(engine.dealText);
}

// All leads are classed in one reply: "<suit><rank><class> " per card.
const char* ClassifyLeads()
{
    if (engine.key < 0) return Reply("No contract");
    auto& solution = engine.solutions[static_cast<std::size_t>(engine.key)];
    if (!solution) {
        solution = SolveLeads(engine.key / 5, engine.key % 5);
        if (!solution) return Reply("Analysis failed");
    }
    // Nothing is left to class once every lead has been answered.
    std::string text;
    if (engine.classified) return Reply(text);
    for (const LeadCard& lead : *solution) {
        bool defeats = lead.defenceTricks > 13 - engine.tricksNeeded;
        text += SuitLetters[static_cast<std::size_t>(lead.suit)];
        text += RankLetters[static_cast<std::size_t>(lead.rank)];
        text += defeats ? DefeatingLead : MakingLead;
        text += ' ';
    }
    engine.classified = true;
    return Reply(text);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* mbedEntryPoint(const char* command)
{
    std::string_view text = command ? command : "";
    if (text == SetLanguageCommand) return Reply("");
    if (text.starts_with(SetLanguagePrefix)) return Reply("Language not found");
    if (text.starts_with(ContractCommandStart)) return TakeContract(text);
    if (text == ClassifyLeadsCommand) return ClassifyLeads();
    return Reply("Unknown command");
}
