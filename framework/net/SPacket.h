// The framework's binary message: a 28-byte big-endian header and a body of values
// written one after another. SWritePacket builds one, SReadPacket parses one.
// Relies on Log only; holds no socket state.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace NembraEngine {

class SPacket {
  public:
    static constexpr int PACKET_HEAD = 28;
    static constexpr int PACKET_VER = 2;
    static constexpr int PACKET_LEN = 4;
    static constexpr int PACKET_SEQ = 2;
    static constexpr int PACKET_CMD = 2;
    static constexpr int PACKET_SUBCMD = 2;
    static constexpr int PACKET_SRCID = 8;
    static constexpr int PACKET_DESID = 8;
    // Not part of the header; kept for servers that know the constant.
    static constexpr int PACKET_FLAG = 21642;

    // Stamped into every new packet's header. Nothing in the game sets them.
    static inline std::atomic<int32_t> srcid{0};
    static inline std::atomic<int32_t> desid{0};

    bool HostToNetwork = true;
    int16_t Version = 0;
    int32_t PacketLen = 0;
    int16_t Seq = 0;
    int16_t MesgId = 0;
    int16_t SubCommand = 0;
    int64_t Srcid = 0;
    int64_t Desid = 0;
    // Received packets only; none when the header promised more than arrived.
    std::optional<std::vector<uint8_t>> Body;

  protected:
    std::vector<uint8_t> _bytes;
};

class SWritePacket : public SPacket {
  public:
    static constexpr int LenLimit = 20480;

    explicit SWritePacket(int16_t id);

    // Not on SPacket: a received packet keeps its body apart and puts its bytes back together.
    const std::vector<uint8_t>& PacketBytes() const { return _bytes; }

    void WriteByte(uint8_t bValue);
    void WriteBoolean(bool bValue);
    void WriteShort(int16_t nValue);
    void WriteInt(int32_t nValue);
    void WriteInt64(int64_t lValue);
    void WriteBytes(std::span<const uint8_t> bValue);
    void WriteString(std::string_view strValue);
    // An absent (null) string is written as the empty one.
    void WriteString(const char* strValue);

  private:
    bool _Fits(size_t size, const char* message) const;
    void _Append(const uint8_t* data, size_t size);
    template <class T>
    void _AppendBigEndian(T value);
};

// A received packet keeps one copy of its bytes: the header apart and the body as Body,
// so that a queue of them costs what arrived and no more.
class SReadPacket : public SPacket {
  public:
    // bData holds one complete packet, from its first byte to its last.
    explicit SReadPacket(std::span<const uint8_t> bData);

    uint8_t ReadByte();
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadInt();
    int64_t ReadInt64();
    std::optional<std::vector<uint8_t>> ReadBytes(int len);
    std::string ReadString();

    // The bytes as received, put back together.
    std::vector<uint8_t> PacketBytes() const;
    // Heap bytes the packet holds, for the receive queue's budget.
    size_t HeldBytes() const;

    size_t curPos = 0;

  private:
    // The end of what may be read: the header's length, capped by the bytes held.
    size_t _End() const;
    bool _Has(size_t size) const { return curPos <= _End() && _End() - curPos >= size; }
    uint8_t _At(size_t pos) const;
    void _CopyOut(size_t pos, size_t len, uint8_t* out) const;
    template <class T>
    bool _ReadBigEndian(T& out);

    // Set once the body has moved into Body: the header then lives here, and
    // positions from PACKET_HEAD on are read from Body.
    bool _split = false;
    std::array<uint8_t, PACKET_HEAD> _head{};
};

// Decodes bytes as UTF-8, replacing each malformed sequence with U+FFFD so that the
// result is always valid UTF-8.
std::string DecodeUtf8(std::span<const uint8_t> bytes);

}  // namespace NembraEngine
