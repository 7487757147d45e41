// A stand-in for the machine's device library, built as libqvlusb31.so for the
// tests of the run-time loader. One device; what is written is read back.
#include <cstdint>
#include <cstring>

namespace {
// The one device's state; its address is the handle that SI_Open hands out and that later calls
// are checked against. length counts the bytes of the last write still unread, so 0 means nothing
// to read.
struct Device {
    std::uint8_t buffer[256];
    std::uint32_t length;
    bool open;
};
Device device{};
int closeCalls = 0;
std::uint32_t lastReadTimeout = 0;
std::uint8_t latch = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int SI_GetDLLVersion(std::uint32_t* high, std::uint32_t* low)
{
    *high = 0x00030007;
    *low = 0x00000002;
    return 0;
}

__attribute__((visibility("default"))) int SI_GetDriverVersion(std::uint32_t* high, std::uint32_t* low)
{
    *high = 0x00030001;
    *low = 0x00000004;
    return 0;
}

__attribute__((visibility("default"))) int SI_GetNumDevices(std::uint32_t* count)
{
    *count = 1;
    return 0;
}

// The serial is longer than some callers' buffers.
__attribute__((visibility("default"))) int SI_GetProductString(std::uint32_t index, void* buffer, std::uint32_t)
{
    if (index != 0) return 0xFF;
    char* text = static_cast<char*>(buffer);
    std::memset(text, 'S', 300);
    // Four bytes without the literal's terminator, so the text does not end after 4321 but runs on
    // to 300 characters, 301 bytes with the zero.
    std::memcpy(text, "4321", 4);
    text[300] = '\0';
    return 0;
}

__attribute__((visibility("default"))) int SI_Open(std::uint32_t index, void** handle)
{
    if (index != 0 || device.open) return 0xFF;
    device.open = true;
    // Bytes left from before a close must not reach the next reader; the latch is not reset.
    device.length = 0;
    *handle = &device;
    return 0;
}

__attribute__((visibility("default"))) int SI_Close(void* handle)
{
    // Counted before the check, so a refused close, such as a second one, counts too.
    ++closeCalls;
    if (handle != &device || !device.open) return 0x01;
    device.open = false;
    return 0;
}

__attribute__((visibility("default"))) int SI_Write(void* handle, void* buffer, std::uint32_t length,
                                                    std::uint32_t* written, void*)
{
    // 256 bytes still fit; 257 are refused before anything is copied, and an earlier write stays
    // readable.
    if (handle != &device || length > sizeof device.buffer) return 0x04;
    std::memcpy(device.buffer, buffer, length);
    device.length = length;
    *written = length;
    return 0;
}

// Claims more bytes than asked for, as a faulty library might.
__attribute__((visibility("default"))) int SI_Read(void* handle, void* buffer, std::uint32_t length,
                                                   std::uint32_t* read, void*)
{
    if (handle != &device) return 0x02;
    // After a write of 10 bytes, a read of 4 copies 4, reports 1004 and drops the other 6, since
    // the length goes to 0.
    const std::uint32_t n = device.length < length ? device.length : length;
    std::memcpy(buffer, device.buffer, n);
    device.length = 0;
    *read = n + 1000;
    return 0;
}

__attribute__((visibility("default"))) int SI_FlushBuffers(void* handle, std::uint8_t, std::uint8_t receive)
{
    if (handle != &device) return 0x01;
    // Nothing waits on the sending side, as SI_Write completes at once, so only the receive flag
    // has an effect.
    if (receive) device.length = 0;
    return 0;
}

__attribute__((visibility("default"))) int SI_SetTimeouts(std::uint32_t readTimeout, std::uint32_t)
{
    lastReadTimeout = readTimeout;
    return 0;
}

__attribute__((visibility("default"))) int SI_SetBaudRate(void* handle, std::uint32_t)
{
    return handle == &device ? 0 : 1;
}

__attribute__((visibility("default"))) int SI_SetLineControl(void* handle, std::uint16_t)
{
    return handle == &device ? 0 : 1;
}

__attribute__((visibility("default"))) int SI_WriteLatch(void* handle, std::uint8_t mask, std::uint8_t value)
{
    if (handle != &device) return 1;
    // Only the bits in mask change: latch 0101 with mask 0011 and value 0010 keeps 0100, takes
    // 0010 and becomes 0110.
    latch = static_cast<std::uint8_t>((latch & ~mask) | (value & mask));
    return 0;
}

// For the tests: what the library saw.
__attribute__((visibility("default"))) int FakeCloseCalls() { return closeCalls; }
__attribute__((visibility("default"))) std::uint32_t FakeReadTimeout() { return lastReadTimeout; }
__attribute__((visibility("default"))) std::uint8_t FakeLatch() { return latch; }
}
