#include "platform/usb_device_library.h"

#include "platform/host.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The stand-in library answers with one device whose serial is 300
// characters long, echoes what is written and claims more bytes read than
// asked for.
class UsbDeviceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile::copy does not overwrite, so setup stops here if the program folder already holds
        // a library of this name.
        ASSERT_TRUE(QFile::copy(QUORVEL_FAKE_DEVICE_LIBRARY, ProgramFolder() + "/libqvlusb31.so"));
        library = UsbDeviceLibrary::Load();
        ASSERT_NE(library, nullptr);
        // Opening the file the wrapper has already loaded gives the same instance in this process,
        // so the probes read the state that the wrapper's calls changed.
        fake.setFileName(ProgramFolder() + "/libqvlusb31.so");
        ASSERT_TRUE(fake.load());
    }

    template <typename T>
    T Probe(const char* name)
    {
        // A name that does not resolve yields T{}, which is 0 for the integer types used here,
        // instead of a call through null.
        auto probe = reinterpret_cast<T (*)()>(fake.resolve(name));
        return probe ? probe() : T{};
    }

    std::unique_ptr<UsbDeviceLibrary> library;
    QLibrary fake;
};

// The system's library path is a folder of the test's own, so the result does
// not depend on whether this machine has the real library installed.
class UsbDeviceLibraryLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(systemFolder));
        UsbDeviceLibrary::SetSystemFolderForTesting(systemFolder);
    }
    void TearDown() override { UsbDeviceLibrary::SetSystemFolderForTesting(QString()); }

    const QString systemFolder = QDir::homePath() + QStringLiteral("/system_libraries");
};

TEST_F(UsbDeviceLibraryLoad, AbsentOrIncompleteLibraryGivesNone)
{
    EXPECT_EQ(UsbDeviceLibrary::Load(), nullptr);
    EXPECT_EQ(UsbDeviceLibrary::LoadFrom(ProgramFolder() + "/nothing_here"), nullptr);
    // A library without the SI_ entry points is not taken.
    EXPECT_EQ(UsbDeviceLibrary::LoadFrom(QStringLiteral("libm.so.6")), nullptr);
}

TEST_F(UsbDeviceLibraryLoad, LibraryOnTheSystemPathIsTakenWhenTheProgramFolderHasNone)
{
    ASSERT_TRUE(QFile::copy(QUORVEL_FAKE_DEVICE_LIBRARY, systemFolder + "/libqvlusb31.so"));
    auto library = UsbDeviceLibrary::Load();
    ASSERT_NE(library, nullptr);
    std::uint32_t high = 0, low = 0;
    EXPECT_EQ(library->SI_GetDriverVersion(high, low), 0);
    EXPECT_EQ(high, 0x00030001u);
}

TEST_F(UsbDeviceLibraryTest, ForwardsTheCallsToTheOpenDevice)
{
    std::uint32_t high = 0, low = 0, count = 0;
    EXPECT_EQ(library->SI_GetDriverVersion(high, low), 0);
    EXPECT_EQ(high, 0x00030001u);
    EXPECT_EQ(library->SI_GetNumDevices(count), 0);
    EXPECT_EQ(count, 1u);

    std::int32_t handle = -1;
    ASSERT_EQ(library->SI_Open(0, handle), 0);
    // Starting from -1 shows that the call filled the handle in.
    EXPECT_GE(handle, 1);
    EXPECT_EQ(library->SI_SetTimeouts(400, 400), 0);
    EXPECT_EQ(Probe<std::uint32_t>("FakeReadTimeout"), 400u);
    EXPECT_EQ(library->SI_SetBaudRate(handle, 115200), 0);
    EXPECT_EQ(library->SI_SetLineControl(handle, 0x0800), 0);
    EXPECT_EQ(library->SI_WriteLatch(handle, 1, 1), 0);
    EXPECT_EQ(Probe<std::uint8_t>("FakeLatch"), 1);

    const std::array<std::uint8_t, 8> frame{1, 2, 3, 4, 5, 6, 7, 8};
    std::uint32_t written = 0;
    EXPECT_EQ(library->SI_Write(handle, frame.data(), 8, written), 0);
    EXPECT_EQ(written, 8u);
    std::array<std::uint8_t, 8> back{};
    std::uint32_t read = 0;
    library->SI_Read(handle, back.data(), 8, read);
    EXPECT_EQ(read, 8u);  // never more than asked for
    EXPECT_EQ(back, frame);

    EXPECT_EQ(library->SI_Close(handle), 0);
    EXPECT_EQ(Probe<int>("FakeCloseCalls"), 1);
}

TEST_F(UsbDeviceLibraryTest, ProductStringIsCutToTheCallersBuffer)
{
    std::array<char, 16> small{};
    // The filler makes a missing terminator visible: 16 bytes hold 15 characters, 4321 and eleven
    // S, and then the zero.
    small.fill('#');
    EXPECT_EQ(library->SI_GetProductString(0, small.data(), small.size(), 0), 0);
    EXPECT_STREQ(small.data(), "4321SSSSSSSSSSS");

    std::array<char, 1025> full{};
    EXPECT_EQ(library->SI_GetProductString(0, full.data(), full.size(), 0), 0);
    EXPECT_EQ(std::strlen(full.data()), 300u);
}

TEST_F(UsbDeviceLibraryTest, HandlesThatAreNotOpenNeverReachTheLibrary)
{
    std::int32_t handle = -1;
    ASSERT_EQ(library->SI_Open(0, handle), 0);
    ASSERT_EQ(library->SI_Close(handle), 0);
    // Taken after the one valid close, so any close that slips through in the loop raises the
    // count.
    const int closes = Probe<int>("FakeCloseCalls");
    std::uint32_t n = 0;
    std::array<std::uint8_t, 8> buffer{};
    // In turn: a handle already closed, a negative one, zero, and a number that was not handed out
    // here.
    for (std::int32_t stale : {handle, -1, 0, 99}) {
        EXPECT_EQ(library->SI_Close(stale), SiStatus::InvalidHandle);
        EXPECT_EQ(library->SI_Read(stale, buffer.data(), 8, n), SiStatus::InvalidHandle);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(library->SI_Write(stale, buffer.data(), 8, n), SiStatus::InvalidHandle);
        EXPECT_EQ(library->SI_FlushBuffers(stale, 1, 1), SiStatus::InvalidHandle);
    }
    EXPECT_EQ(Probe<int>("FakeCloseCalls"), closes);
}

}  // namespace
