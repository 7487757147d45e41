#pragma once
// The commands that evalone sends to the analysis engine library and the reply
// forms it relies on. The library's one entry, mbedEntryPoint, takes a command
// text and returns a reply text that stays the engine's and is valid until the
// next call.
//
//   "setlingoxEnglish"   empty reply when the language is set; otherwise an
//                        error text such as "Language not found"
//   contract command     "inputDeal" + tricks (7..13) + strain letter (N S H D C)
//                        + declarer letter (N E S W) + blank + the 208-character
//                        deal text; the reply has exactly 208 characters when the
//                        engine took deal and contract, else it is an error text
//   "cardclass0"         class letters of the opening leads at positions 2, 6,
//                        10, ...: "g" defeats the contract, "b" lets it make, "l"
//                        not yet classified (a further "cardclass0" goes on)
#include <string>
#include <string_view>

namespace handoff {

using EngineEntry = const char* (*)(const char* command);

inline constexpr const char* EngineEntryName = "mbedEntryPoint";
inline constexpr const char* EngineLibraryFile = "libdf_main.so";

inline constexpr const char* SetLanguageCommand = "setlingoxEnglish";
inline constexpr const char* SetLanguagePrefix = "setlingox";
inline constexpr const char* ClassifyLeadsCommand = "cardclass0";
inline constexpr std::string_view ContractCommandStart = "inputDeal";
inline constexpr std::size_t DealTextLength = 208;

inline constexpr char DefeatingLead = 'g';
inline constexpr char MakingLead = 'b';
inline constexpr char UnclassifiedLead = 'l';

// The command's prefix up to and including the blank before the deal text,
// for level index 0..6 (7..13 tricks), strain and declarer letters.
inline std::string ContractPrefix(int levelIndex, char strain, char declarer)
{
    return std::string(ContractCommandStart) + std::to_string(levelIndex + 7) + strain + declarer + ' ';
}

}  // namespace handoff
