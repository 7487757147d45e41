// The bre reader, as the Load command calls it.
#include "fuzz_support.h"

QUORVEL_DEAL_FILE_FUZZ_TARGET("BRE", Refusal::Shown)
