// A message that a second start sends over the instance socket, as the
// running instance hands it on.
#include "fuzz_support.h"

#include "core/pending_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetRequests();
    HandleExecuteCommand(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    Require(PendingRequest <= 2, "an unknown request pending");
    Require(PendingRequest == 2 || RequestedFirmwareFile.isEmpty(), "a firmware file without its request");
    if (PendingRequest != 0) Accepted();
    return 0;
}
