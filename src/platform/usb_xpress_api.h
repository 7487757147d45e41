#pragma once
// The USB device API of the dealing machine: the SI_* calls that the link
// layer makes, as we declare them. Two implementations stand behind it: the
// simulated machine (src/simulator/) and the device library qvlusb31 loaded at
// run time (usb_device_library.h). Every call returns a status, 0 = success.
#include <cstdint>

namespace SiStatus {
constexpr int Success = 0x00;
constexpr int InvalidHandle = 0x01;
constexpr int ReadError = 0x02;
constexpr int WriteError = 0x04;
constexpr int InvalidParameter = 0x06;
// The driver is not installed: the open reports the missing drivers.
constexpr int SystemErrorCode = 0x0C;
constexpr int ReadTimedOut = 0x0D;
constexpr int DeviceNotFound = 0xFF;
}  // namespace SiStatus

// Size of the buffer that receives a device's serial-number string.
constexpr std::uint32_t ProductStringBufferSize = 1025;
// Option of SI_GetProductString that asks for the serial-number string.
constexpr std::uint32_t ProductStringSerialNumber = 0;

class UsbXpressApi {
public:
    virtual ~UsbXpressApi() = default;

    virtual int SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low) = 0;
    virtual int SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low) = 0;
    virtual int SI_GetNumDevices(std::uint32_t& count) = 0;
    // Writes at most `bufferSize` bytes into `buffer`; the string ends with a
    // zero byte when it fits.
    virtual int SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                                    std::uint32_t options) = 0;
    // On success `handle` is the device's handle, never -1.
    virtual int SI_Open(std::uint32_t deviceIndex, std::int32_t& handle) = 0;
    virtual int SI_SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) = 0;
    virtual int SI_SetBaudRate(std::int32_t handle, std::uint32_t baudRate) = 0;
    virtual int SI_SetLineControl(std::int32_t handle, std::uint16_t lineControl) = 0;
    virtual int SI_FlushBuffers(std::int32_t handle, std::uint8_t flushTransmit, std::uint8_t flushReceive) = 0;
    virtual int SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                         std::uint32_t& bytesWritten) = 0;
    // Reads up to `length` bytes; fewer when the read time-out ends the wait.
    virtual int SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead) = 0;
    virtual int SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch) = 0;
    // A handle that is not open is refused with InvalidHandle and no harm.
    virtual int SI_Close(std::int32_t handle) = 0;
};
