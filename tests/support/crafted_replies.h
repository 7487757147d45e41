#pragma once
// A machine for tests and fuzz targets that answers every read with the next
// bytes of crafted replies: plain frames queued with their check byte and
// scrambling, or raw bytes as they come.
#include "link/machine_link.h"
#include "platform/usb_xpress_api.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>

class CraftedReplies final : public UsbXpressApi {
public:
    void Queue(std::array<std::uint8_t, LongFrameLength> plain)
    {
        const int length = FrameLengthOf(plain[0]);
        EncodeFrame(plain.data(), plain.data(), length, ScrambleAddendFromMachine);
        bytes.insert(bytes.end(), plain.begin(), plain.begin() + length);
    }
    void QueueRaw(const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }
    std::deque<std::uint8_t> bytes;

    // Sends, as a screen would before its read, a command that the next
    // queued reply answers (a status poll when no command gets that reply).
    void SendCommandForNextReply() const
    {
        std::array<std::uint8_t, ShortFrameLength> header{};
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), header.size()), header.begin());
        DecodeFrameHeader(header.data(), ScrambleAddendFromMachine);
        TxCmd[0] = MachineCommand::Status;
        for (const CommandReplies& row : CommandReplyTable)
            if (row.replies[0] == header[0] || row.replies[1] == header[0]) {
                TxCmd[0] = row.command;
                break;
            }
        if (TxCmd[0] & LongFrameBit)
            SendLongCommandFrame();
        else
            SendCommandFrame();
    }

    int SI_GetDLLVersion(std::uint32_t&, std::uint32_t&) override { return 0; }
    int SI_GetDriverVersion(std::uint32_t& high, std::uint32_t&) override
    {
        high = 0x30005;
        return 0;
    }
    int SI_GetNumDevices(std::uint32_t& count) override
    {
        count = 1;
        return 0;
    }
    int SI_GetProductString(std::uint32_t, char* buffer, std::uint32_t, std::uint32_t) override
    {
        buffer[0] = 0;
        return 0;
    }
    int SI_Open(std::uint32_t, std::int32_t& handle) override
    {
        handle = 1;
        return 0;
    }
    int SI_SetTimeouts(std::uint32_t, std::uint32_t) override { return 0; }
    int SI_SetBaudRate(std::int32_t, std::uint32_t) override { return 0; }
    int SI_SetLineControl(std::int32_t, std::uint16_t) override { return 0; }
    int SI_FlushBuffers(std::int32_t, std::uint8_t, std::uint8_t) override { return 0; }
    int SI_Write(std::int32_t, const std::uint8_t*, std::uint32_t length, std::uint32_t& written) override
    {
        written = length;
        return 0;
    }
    int SI_Read(std::int32_t, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        read = 0;
        while (read < length && !bytes.empty()) {
            buffer[read++] = bytes.front();
            bytes.pop_front();
        }
        return 0;
    }
    int SI_WriteLatch(std::int32_t, std::uint8_t, std::uint8_t) override { return 0; }
    int SI_Close(std::int32_t) override { return 0; }
};
