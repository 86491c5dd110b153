// Parses arbitrary bytes as a received packet, then reads values from it in an order
// chosen by the input. Any out-of-bounds access, or a broken invariant, traps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/core/Log.h"
#include "framework/net/SPacket.h"
#include "host/core/HostLog.h"

using NembraEngine::DecodeUtf8;
using NembraEngine::SReadPacket;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed reads log on purpose; formatting those lines would only slow the search.
    host::HostLog::SetStderrEnabled(false);
    NembraEngine::Log::IsOpen = false;
    NembraEngine::Log::IsDebug = false;
    NembraEngine::Log::IsError = false;
    NembraEngine::Log::IsCritical = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // First byte: how many of the following bytes drive the reads; the rest is the packet.
    const size_t opCount = std::min<size_t>(data[0], size - 1);
    std::span<const uint8_t> ops(data + 1, opCount);
    std::span<const uint8_t> bytes(data + 1 + opCount, size - 1 - opCount);

    SReadPacket packet(bytes);
    if (packet.Body) {
        if (packet.PacketLen < SReadPacket::PACKET_HEAD) __builtin_trap();
        if (packet.Body->size() != static_cast<size_t>(int64_t{packet.PacketLen} - SReadPacket::PACKET_HEAD))
            __builtin_trap();
    }
    // However the bytes are kept, they read back as a prefix of what came in.
    const std::vector<uint8_t> held = packet.PacketBytes();
    if (held.size() > bytes.size() || !std::equal(held.begin(), held.end(), bytes.begin())) __builtin_trap();
    for (uint8_t op : ops) {
        const size_t before = packet.curPos;
        switch (op % 7) {
            case 0:
                packet.ReadByte();
                break;
            case 1:
                packet.ReadBoolean();
                break;
            case 2:
                packet.ReadShort();
                break;
            case 3:
                packet.ReadInt();
                break;
            case 4:
                packet.ReadInt64();
                break;
            case 5: {
                const int len = static_cast<int>(op >> 3) - 4;  // a few negative lengths too
                auto got = packet.ReadBytes(len);
                if (got && got->size() != static_cast<size_t>(len)) __builtin_trap();
                break;
            }
            default: {
                const std::string text = packet.ReadString();
                // Always valid UTF-8: decoding it again changes nothing.
                const auto* p = reinterpret_cast<const uint8_t*>(text.data());
                if (DecodeUtf8(std::span<const uint8_t>(p, text.size())) != text) __builtin_trap();
                break;
            }
        }
        if (packet.curPos < before || packet.curPos > bytes.size()) __builtin_trap();
    }
    return 0;
}
