/*
 * One shared step counter; after 3, (3 + 1) % 4 gives 0.
 */
#include "machine_screens/deal_sequence.h"

std::uint8_t DealSequence = 0;

void AdvanceDealSequence() { DealSequence = static_cast<std::uint8_t>((DealSequence + 1) % 4); }

void ResetDealSequence() { DealSequence = 0; }
