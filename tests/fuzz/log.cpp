// The log reader, as the Load command calls it.
#include "fuzz_support.h"

QUORVEL_DEAL_FILE_FUZZ_TARGET("TXT", Refusal::SilentWithoutASet)
