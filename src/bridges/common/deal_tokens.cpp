/*
 * Turns a deal into card tokens, writes tokens as PBN or as a plain list for an engine, and packs
 * a trick table into the 20 result digits.
 */
#include "bridges/common/deal_tokens.h"

namespace handoff {

std::vector<std::string> DealTokens(std::span<const std::uint8_t, 53> holders)
{
    std::vector<std::string> tokens;
    tokens.reserve(DealTokenCount);
    for (int card = 1; card <= 52; ++card) {
        int hand = holders[card];
        // A card without a holder from 1 to 4 gets no token, so the list can be shorter than 52.
        if (hand < 1 || hand > 4) continue;
        // Cards count from 1 in blocks of 13: card 15 gives suit 1, rank 1. Entry 0 of holders is
        // not read.
        int suit = (card - 1) / 13;
        int rank = (card - 1) % 13;
        tokens.push_back({HolderLetters[hand - 1], SuitLetters[suit], RankLetters[rank]});
    }
    return tokens;
}

std::string PbnDealText(std::span<const std::string_view> tokens)
{
    std::string text = "N:";
    for (std::size_t hand = 0; hand < HolderLetters.size(); ++hand) {
        for (std::size_t suit = 0; suit < SuitLetters.size(); ++suit) {
            for (char rank : RankLetters) {
                // Searching all tokens for each card makes their order irrelevant, and the break
                // writes a repeated token once. A void leaves nothing between its dots.
                for (std::string_view token : tokens) {
                    if (token.size() >= 3 && token[0] == HolderLetters[hand] && token[1] == SuitLetters[suit] &&
                        token[2] == rank) {
                        text += rank;
                        break;
                    }
                }
            }
            if (suit + 1 < SuitLetters.size()) text += '.';
        }
        if (hand + 1 < HolderLetters.size()) text += ' ';
    }
    return text;
}

std::string EngineDealText(std::span<const std::string_view> tokens)
{
    std::string text;
    text.reserve(tokens.size() * 4);
    for (std::string_view token : tokens) {
        text += token.substr(0, 3);
        text += ' ';
    }
    return text;
}

std::string ResultFromTrickTable(const int (&tricks)[5][4])
{
    std::string result(20, '0');
    for (int hand = 0; hand < 4; ++hand) {
        for (int strain = 0; strain < 5; ++strain) {
            int entry = tricks[strain][hand];
            // Tricks become levels above six: 9 gives 3, while anything outside 7 to 13 gives 0
            // and so stays one digit.
            int levels = entry >= 7 && entry <= 13 ? entry - 6 : 0;
            // Each hand has five places, with strain 4 moved to the front: for hand 2, strain 4
            // lands at 10 and strain 0 at 11.
            int position = hand * 5 + (strain == 4 ? 0 : strain + 1);
            result[static_cast<std::size_t>(position)] = static_cast<char>('0' + levels);
        }
    }
    return result;
}

}  // namespace handoff
