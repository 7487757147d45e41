#pragma once
// The deal-file targets: the input loaded as a board-set file by the main
// window's Load command, over a set loaded before, and what the operator
// relies on checked afterwards.
#include <cstddef>
#include <cstdint>

// Loads the input as a file with this extension (upper case, a row of the
// format table) through the Load command and requires one of two outcomes:
// the file refused with a box and the set before it left as it was, or a set
// within 1..640, first board not above the last, each board's cards held by
// one of the four hands and its figures counted from them, which, where its
// event texts can be written, saves as PBN and loads back the same.
int FuzzDealFile(const char* extension, const std::uint8_t* data, std::size_t size);

// A deal-file target is this one line.
#define QUORVEL_DEAL_FILE_FUZZ_TARGET(extension)                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) \
    {                                                                                 \
        return FuzzDealFile(extension, data, size);                                   \
    }
