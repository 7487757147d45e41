// The csv reader, as the Load command calls it.
#include "fuzz_support.h"

QUORVEL_DEAL_FILE_FUZZ_TARGET("CSV", Refusal::Shown)
