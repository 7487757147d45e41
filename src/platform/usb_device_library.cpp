/*
 * Wraps the C library qvlusb31 as a UsbXpressApi. Load tries the possible places through LoadFrom,
 * which gives out an object only when the library opened and each entry point in Entries was
 * found, so the SI_* methods call their pointers without a null check. SI_Open puts the library's
 * device pointer in a slot and hands out a number; the methods that take a handle turn it back
 * through DeviceOf, and SI_Close empties the slot.
 */
#include "platform/usb_device_library.h"

#include "platform/host.h"

#include <QLibrary>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// The C entry points of qvlusb31. Handles are the library's own pointers.
extern "C" {
using SiGetVersionFn = int (*)(std::uint32_t* high, std::uint32_t* low);
using SiGetNumDevicesFn = int (*)(std::uint32_t* count);
using SiGetProductStringFn = int (*)(std::uint32_t deviceIndex, void* buffer, std::uint32_t options);
using SiOpenFn = int (*)(std::uint32_t deviceIndex, void** handle);
using SiCloseFn = int (*)(void* handle);
using SiTransferFn = int (*)(void* handle, void* buffer, std::uint32_t length, std::uint32_t* done, void* overlapped);
using SiFlushBuffersFn = int (*)(void* handle, std::uint8_t flushTransmit, std::uint8_t flushReceive);
using SiSetTimeoutsFn = int (*)(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs);
using SiSetBaudRateFn = int (*)(void* handle, std::uint32_t baudRate);
using SiSetLineControlFn = int (*)(void* handle, std::uint16_t lineControl);
using SiWriteLatchFn = int (*)(void* handle, std::uint8_t mask, std::uint8_t latch);
}

// Defined here so that the header needs neither QLibrary nor the C signatures. The constructor and
// destructor must therefore stay in this file, where the type is complete.
struct UsbDeviceLibrary::Entries {
    QLibrary library;
    SiGetVersionFn getDllVersion = nullptr;
    SiGetVersionFn getDriverVersion = nullptr;
    SiGetNumDevicesFn getNumDevices = nullptr;
    SiGetProductStringFn getProductString = nullptr;
    SiOpenFn open = nullptr;
    SiCloseFn close = nullptr;
    SiTransferFn read = nullptr;
    SiTransferFn write = nullptr;
    SiFlushBuffersFn flushBuffers = nullptr;
    SiSetTimeoutsFn setTimeouts = nullptr;
    SiSetBaudRateFn setBaudRate = nullptr;
    SiSetLineControlFn setLineControl = nullptr;
    SiWriteLatchFn writeLatch = nullptr;
    // Open devices; handle n is slot n - 1, a closed slot holds nullptr.
    std::vector<void*> devices;

    template <typename Fn>
    bool Resolve(Fn& entry, const char* name)
    {
        // The compiler cannot check this cast, so each alias above has to match the library's own
        // declaration.
        entry = reinterpret_cast<Fn>(library.resolve(name));
        return entry != nullptr;
    }

    bool ResolveAll()
    {
        // The chain stops at the first missing name and leaves the later pointers null. LoadFrom
        // then drops the whole object, whose empty device table keeps the destructor from calling
        // close.
        return Resolve(getDllVersion, "SI_GetDLLVersion") && Resolve(getDriverVersion, "SI_GetDriverVersion") &&
               Resolve(getNumDevices, "SI_GetNumDevices") && Resolve(getProductString, "SI_GetProductString") &&
               Resolve(open, "SI_Open") && Resolve(close, "SI_Close") && Resolve(read, "SI_Read") &&
               Resolve(write, "SI_Write") && Resolve(flushBuffers, "SI_FlushBuffers") &&
               Resolve(setTimeouts, "SI_SetTimeouts") && Resolve(setBaudRate, "SI_SetBaudRate") &&
               Resolve(setLineControl, "SI_SetLineControl") && Resolve(writeLatch, "SI_WriteLatch");
    }
};

UsbDeviceLibrary::UsbDeviceLibrary() : entries_(std::make_unique<Entries>()) {}

UsbDeviceLibrary::~UsbDeviceLibrary()
{
    // Devices still open are closed, so the library can go.
    for (void* device : entries_->devices)
        if (device) entries_->close(device);
}

std::unique_ptr<UsbDeviceLibrary> UsbDeviceLibrary::LoadFrom(const QString& path)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<UsbDeviceLibrary> wrapper(new UsbDeviceLibrary);
    wrapper->entries_->library.setFileName(path);
    if (!wrapper->entries_->library.load() || !wrapper->entries_->ResolveAll()) return nullptr;
    return wrapper;
}

namespace {
QString systemFolderOverride;
}  // namespace

void UsbDeviceLibrary::SetSystemFolderForTesting(const QString& folder) { systemFolderOverride = folder; }

std::unique_ptr<UsbDeviceLibrary> UsbDeviceLibrary::Load()
{
    // A library here that lacks an entry point counts as not found, and the search goes on.
    if (auto wrapper = LoadFrom(ProgramFolder() + QStringLiteral("/qvlusb31"))) return wrapper;
    // With the override set, the system's own library path is not tried even when this load fails.
    if (!systemFolderOverride.isEmpty()) return LoadFrom(systemFolderOverride + QStringLiteral("/qvlusb31"));
    // A bare name leaves the search to the system's loader; QLibrary adds the platform's prefix
    // and suffix, as in libqvlusb31.so on Linux.
    return LoadFrom(QStringLiteral("qvlusb31"));
}

void* UsbDeviceLibrary::DeviceOf(std::int32_t handle) const
{
    // With two slots, handles 1 and 2 map to slots 0 and 1, while -1, 0 and 3 give nullptr. A
    // closed slot gives nullptr as well, and the callers turn these cases into InvalidHandle.
    if (handle < 1 || static_cast<std::size_t>(handle) > entries_->devices.size()) return nullptr;
    return entries_->devices[static_cast<std::size_t>(handle) - 1];
}

int UsbDeviceLibrary::SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low)
{
    return entries_->getDllVersion(&high, &low);
}

int UsbDeviceLibrary::SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low)
{
    return entries_->getDriverVersion(&high, &low);
}

int UsbDeviceLibrary::SI_GetNumDevices(std::uint32_t& count) { return entries_->getNumDevices(&count); }

int UsbDeviceLibrary::SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                                          std::uint32_t options)
{
    if (!buffer || bufferSize == 0) return SiStatus::InvalidParameter;
    // The library is handed a buffer of the size its callers have always
    // given it; what comes back is cut to the caller's buffer and terminated.
    std::array<char, ProductStringBufferSize> text{};
    const int status = entries_->getProductString(deviceIndex, text.data(), options);
    // Ends the text inside the array even if the library filled it to the last byte, so strlen
    // cannot run past it.
    text.back() = '\0';
    // One byte is kept for the terminator: 12 characters into a buffer of 8 copy 7. A bufferSize
    // of 0 was refused above, so the subtraction does not wrap.
    const std::size_t length = std::min<std::size_t>(std::strlen(text.data()), bufferSize - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
    return status;
}

int UsbDeviceLibrary::SI_Open(std::uint32_t deviceIndex, std::int32_t& handle)
{
    void* device = nullptr;
    const int status = entries_->open(deviceIndex, &device);
    if (status != SiStatus::Success) return status;
    // nullptr marks a free slot, so a null device cannot be stored as an open one.
    if (!device) return SiStatus::InvalidHandle;
    auto& devices = entries_->devices;
    // The first closed slot is used again: with 1, 2 and 3 open, closing 2 makes the next open
    // return 2. A caller must therefore forget a number once it has closed it.
    auto slot = std::find(devices.begin(), devices.end(), nullptr);
    if (slot == devices.end()) slot = devices.insert(devices.end(), nullptr);
    *slot = device;
    handle = static_cast<std::int32_t>(slot - devices.begin()) + 1;
    return status;
}

int UsbDeviceLibrary::SI_SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    return entries_->setTimeouts(readTimeoutMs, writeTimeoutMs);
}

int UsbDeviceLibrary::SI_SetBaudRate(std::int32_t handle, std::uint32_t baudRate)
{
    void* device = DeviceOf(handle);
    return device ? entries_->setBaudRate(device, baudRate) : SiStatus::InvalidHandle;
}

int UsbDeviceLibrary::SI_SetLineControl(std::int32_t handle, std::uint16_t lineControl)
{
    void* device = DeviceOf(handle);
    return device ? entries_->setLineControl(device, lineControl) : SiStatus::InvalidHandle;
}

int UsbDeviceLibrary::SI_FlushBuffers(std::int32_t handle, std::uint8_t flushTransmit, std::uint8_t flushReceive)
{
    void* device = DeviceOf(handle);
    return device ? entries_->flushBuffers(device, flushTransmit, flushReceive) : SiStatus::InvalidHandle;
}

int UsbDeviceLibrary::SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                               std::uint32_t& bytesWritten)
{
    // Cleared before the handle check, so a refused call reports no bytes.
    bytesWritten = 0;
    void* device = DeviceOf(handle);
    if (!device) return SiStatus::InvalidHandle;
    // The library's declaration takes a writable buffer; it is only read.
    return entries_->write(device, const_cast<std::uint8_t*>(buffer), length, &bytesWritten, nullptr);
}

int UsbDeviceLibrary::SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    void* device = DeviceOf(handle);
    if (!device) return SiStatus::InvalidHandle;
    const int status = entries_->read(device, buffer, length, &bytesRead, nullptr);
    // Keeps the count within the caller's buffer, whatever the library reported, so the caller can
    // use it as the length of the valid data.
    bytesRead = std::min(bytesRead, length);
    return status;
}

int UsbDeviceLibrary::SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch)
{
    void* device = DeviceOf(handle);
    return device ? entries_->writeLatch(device, mask, latch) : SiStatus::InvalidHandle;
}

int UsbDeviceLibrary::SI_Close(std::int32_t handle)
{
    void* device = DeviceOf(handle);
    if (!device) return SiStatus::InvalidHandle;
    // Emptied before the close and whatever status that returns: a second close gets
    // InvalidHandle, and the destructor passes the device over.
    entries_->devices[static_cast<std::size_t>(handle) - 1] = nullptr;
    return entries_->close(device);
}
