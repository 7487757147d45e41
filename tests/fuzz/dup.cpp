// The dup reader, as the Load command calls it.
#include "fuzz_support.h"

QUORVEL_DEAL_FILE_FUZZ_TARGET("DUP", Refusal::Shown)
