// The log reader, as the Load command calls it.
#include "deal_file_target.h"

QUORVEL_DEAL_FILE_FUZZ_TARGET("TXT")
