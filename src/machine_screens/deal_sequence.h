#pragma once
// The step of the set-up constants that every set-up, continue and sort frame
// carries (bytes 3 to 5): the dealing screen moves it on after each run, and
// the service test deal continues a stopped deal with the step it stands at.
#include <cstdint>

extern std::uint8_t DealSequence;  // 0..3

// DealSequence one step on, 0 after 3.
void AdvanceDealSequence();

// Start-up value of DealSequence.
void ResetDealSequence();
