#pragma once
// The machine's device library, qvlusb31, taken at run time. Its SI_* entry
// points follow the C declarations in usb_device_library.cpp; device handles
// are the library's pointers, which this wrapper hands out as small numbers.
#include "platform/usb_xpress_api.h"

#include <QString>
#include <memory>

class UsbDeviceLibrary final : public UsbXpressApi {
public:
    // The library from the program folder, else from the system's library
    // path; nullptr when it is not there or lacks an entry point.
    static std::unique_ptr<UsbDeviceLibrary> Load();
    // Makes Load look in `folder` in place of the system's library path, so a
    // test does not depend on what the machine has installed; empty restores.
    static void SetSystemFolderForTesting(const QString& folder);
    // The library at `path` (a file name or a name without prefix and suffix).
    static std::unique_ptr<UsbDeviceLibrary> LoadFrom(const QString& path);
    ~UsbDeviceLibrary() override;

    int SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low) override;
    int SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low) override;
    int SI_GetNumDevices(std::uint32_t& count) override;
    int SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                            std::uint32_t options) override;
    int SI_Open(std::uint32_t deviceIndex, std::int32_t& handle) override;
    int SI_SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    int SI_SetBaudRate(std::int32_t handle, std::uint32_t baudRate) override;
    int SI_SetLineControl(std::int32_t handle, std::uint16_t lineControl) override;
    int SI_FlushBuffers(std::int32_t handle, std::uint8_t flushTransmit, std::uint8_t flushReceive) override;
    int SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                 std::uint32_t& bytesWritten) override;
    int SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead) override;
    int SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch) override;
    int SI_Close(std::int32_t handle) override;

    struct Entries;

private:
    UsbDeviceLibrary();
    void* DeviceOf(std::int32_t handle) const;

    std::unique_ptr<Entries> entries_;
};
