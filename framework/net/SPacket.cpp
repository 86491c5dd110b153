/*
 * Writes and parses packets made of a 28-byte header and a body in one big-endian layout. On the
 * write side each Write method checks the size limit through _Fits and appends through _Append,
 * which keeps the length field current. On the read side the constructor parses the header and
 * splits off the body; the Read methods then move curPos through it, asking _Has before they touch
 * a byte. A failed read is logged and gives zero, false, an empty string or nullopt.
 */
#include "framework/net/SPacket.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "framework/core/Log.h"
#include "host/platform/Utf8.h"

namespace NembraEngine {

// ---- SWritePacket ------------------------------------------------------------

SWritePacket::SWritePacket(int16_t id) {
    // The writes follow the header order: version, length, sequence, message id, sub command and
    // the two 8-byte ids, 2 + 4 + 2 + 2 + 2 + 8 + 8 = 28 bytes. The zero length is a placeholder
    // that _Append fills in. The fields assigned afterwards only mirror the header; changing them
    // later does not alter the bytes.
    _bytes.reserve(64);
    WriteShort(4097);
    WriteInt(0);
    WriteShort(0);
    WriteShort(id);
    WriteShort(0);
    WriteInt64(srcid.load());
    WriteInt64(desid.load());
    Version = 4097;
    MesgId = id;
    Srcid = srcid.load();
    Desid = desid.load();
}

// The limit covers the header too, leaving 20480 - 28 = 20452 bytes for the body. A write that
// does not fit is logged and leaves the packet as it was.
bool SWritePacket::_Fits(size_t size, const char* message) const {
    if (_bytes.size() + size > static_cast<size_t>(LenLimit)) {
        Log::Error(message);
        return false;
    }
    return true;
}

void SWritePacket::_Append(const uint8_t* data, size_t size) {
    _bytes.insert(_bytes.end(), data, data + size);
    // The length field is patched after every write so the packet can go at any time.
    if (_bytes.size() >= static_cast<size_t>(PACKET_VER + PACKET_LEN)) {
        // Bytes 2 to 5 hold the total length, header included: 300 is stored as 0, 0, 1, 44.
        PacketLen = static_cast<int32_t>(_bytes.size());
        const auto len = static_cast<uint32_t>(PacketLen);
        _bytes[2] = static_cast<uint8_t>(len >> 24);
        _bytes[3] = static_cast<uint8_t>(len >> 16);
        _bytes[4] = static_cast<uint8_t>(len >> 8);
        _bytes[5] = static_cast<uint8_t>(len);
    }
}

template <class T>
void SWritePacket::_AppendBigEndian(T value) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(value);
    uint8_t out[sizeof(T)];
    // The lowest byte goes into the last slot, so a 16-bit 4097 becomes 16, 1.
    for (size_t i = 0; i < sizeof(T); ++i) out[sizeof(T) - 1 - i] = static_cast<uint8_t>(u >> (8 * i));
    _Append(out, sizeof(T));
}

void SWritePacket::WriteByte(uint8_t bValue) {
    if (!_Fits(1, "WriteByte error!too Large!")) return;
    _Append(&bValue, 1);
}

void SWritePacket::WriteBoolean(bool bValue) {
    if (!_Fits(1, "WriteBoolean error!too Large!")) return;
    const uint8_t b = bValue ? 1 : 0;
    _Append(&b, 1);
}

void SWritePacket::WriteShort(int16_t nValue) {
    if (!_Fits(2, "WriteShort error!too Large!")) return;
    _AppendBigEndian(nValue);
}

void SWritePacket::WriteInt(int32_t nValue) {
    if (!_Fits(4, "WriteInt error!too Large!")) return;
    _AppendBigEndian(nValue);
}

void SWritePacket::WriteInt64(int64_t lValue) {
    if (!_Fits(8, "WriteInt64 error!too Large!")) return;
    _AppendBigEndian(lValue);
}

void SWritePacket::WriteBytes(std::span<const uint8_t> bValue) {
    if (!_Fits(bValue.size(), "WriteByte error!too Large!")) return;
    _Append(bValue.data(), bValue.size());
}

void SWritePacket::WriteString(std::string_view strValue) {
    // Prefix and text go in together or not at all.
    if (!_Fits(2 + strValue.size(), "WriteString error!too Large!")) return;
    // The prefix counts bytes, not characters. _Fits has capped it at 20450, so it fits in
    // int16_t.
    _AppendBigEndian(static_cast<int16_t>(strValue.size()));
    _Append(reinterpret_cast<const uint8_t*>(strValue.data()), strValue.size());
}

void SWritePacket::WriteString(const char* strValue) {
    WriteString(strValue ? std::string_view(strValue) : std::string_view());
}

// ---- SReadPacket -------------------------------------------------------------

SReadPacket::SReadPacket(std::span<const uint8_t> bData) {
    _bytes.assign(bData.begin(), bData.end());
    // _Has works from PacketLen, so it starts as the number of bytes held to let the first header
    // reads through. ReadInt then replaces it with the header's own length, which bounds the reads
    // after it.
    PacketLen =
        static_cast<int32_t>(_bytes.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : _bytes.size());
    Version = ReadShort();
    PacketLen = ReadInt();
    Seq = ReadShort();
    MesgId = ReadShort();
    SubCommand = ReadShort();
    Srcid = ReadInt64();
    Desid = ReadInt64();
    const size_t bodyStart = curPos;
    // In 64 bits: a header length near INT32_MIN must not wrap round to a large body.
    const int64_t bodyLen = static_cast<int64_t>(PacketLen) - PACKET_HEAD;
    if (bodyLen < 0 || !_Has(static_cast<size_t>(bodyLen))) {
        Log::Debug("ReadBytes error!");
        Body = std::nullopt;
    } else if (bodyStart == static_cast<size_t>(PACKET_HEAD)) {
        // The usual case: the received bytes become the body, without a second copy.
        std::copy_n(_bytes.begin(), PACKET_HEAD, _head.begin());
        _bytes.erase(_bytes.begin(), _bytes.begin() + PACKET_HEAD);
        // Drops bytes past the stated length: 40 held bytes with a length of 36 leave a body of 8.
        _bytes.resize(static_cast<size_t>(bodyLen));
        Body = std::move(_bytes);
        _bytes = {};
        _split = true;
    } else {
        // A failed header read left curPos short of 28, so the bytes cannot be split at the
        // header.
        Body = ReadBytes(static_cast<int>(bodyLen));
    }
    // Body values are read in order from the first body byte on.
    curPos = bodyStart;
}

std::vector<uint8_t> SReadPacket::PacketBytes() const {
    if (!_split) return _bytes;
    std::vector<uint8_t> out(_head.begin(), _head.end());
    out.insert(out.end(), Body->begin(), Body->end());
    return out;
}

size_t SReadPacket::HeldBytes() const {
    // Capacity is counted because cutting off the header in the constructor does not shrink the
    // allocation.
    return sizeof(SReadPacket) + _bytes.capacity() + (Body ? Body->capacity() : 0);
}

size_t SReadPacket::_End() const {
    if (_split) return PACKET_HEAD + Body->size();
    // A negative length would turn huge as size_t, so nothing is readable then.
    if (PacketLen <= 0) return 0;
    return std::min(static_cast<size_t>(PacketLen), _bytes.size());
}

uint8_t SReadPacket::_At(size_t pos) const {
    if (!_split) return _bytes[pos];
    // Positions remain those of the whole packet: 30 reads Body[2].
    return pos < static_cast<size_t>(PACKET_HEAD) ? _head[pos] : (*Body)[pos - PACKET_HEAD];
}

// Does no bounds check; callers ask _Has first. A range that starts in the split-off header may
// run on into Body, so it is copied byte by byte.
void SReadPacket::_CopyOut(size_t pos, size_t len, uint8_t* out) const {
    if (!_split) {
        std::copy_n(_bytes.begin() + static_cast<std::ptrdiff_t>(pos), len, out);
    } else if (pos >= static_cast<size_t>(PACKET_HEAD)) {
        std::copy_n(Body->begin() + static_cast<std::ptrdiff_t>(pos - PACKET_HEAD), len, out);
    } else {
        for (size_t i = 0; i < len; ++i) out[i] = _At(pos + i);
    }
}

template <class T>
bool SReadPacket::_ReadBigEndian(T& out) {
    // On failure neither out nor curPos changes. Otherwise the bytes 16, 1 build up as 16, then 16
    // * 256 + 1 = 4097.
    if (!_Has(sizeof(T))) return false;
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>((u << 8) | _At(curPos + i));
    out = static_cast<T>(u);
    curPos += sizeof(T);
    return true;
}

uint8_t SReadPacket::ReadByte() {
    uint8_t v = 0;
    if (!_ReadBigEndian(v)) {
        Log::Debug("ReadByte error!");
        return 0;
    }
    return v;
}

bool SReadPacket::ReadBoolean() {
    uint8_t v = 0;
    if (!_ReadBigEndian(v)) {
        Log::Debug("ReadBoolean error!");
        return false;
    }
    return v != 0;
}

int16_t SReadPacket::ReadShort() {
    int16_t v = 0;
    if (!_ReadBigEndian(v)) {
        Log::Debug("ReadShort error!");
        return 0;
    }
    return v;
}

int32_t SReadPacket::ReadInt() {
    int32_t v = 0;
    if (!_ReadBigEndian(v)) {
        Log::Debug("ReadInt error!");
        return 0;
    }
    return v;
}

int64_t SReadPacket::ReadInt64() {
    int64_t v = 0;
    if (!_ReadBigEndian(v)) {
        Log::Debug("ReadInt64 error!");
        return 0;
    }
    return v;
}

std::optional<std::vector<uint8_t>> SReadPacket::ReadBytes(int len) {
    if (len < 0 || !_Has(static_cast<size_t>(len))) {
        Log::Debug("ReadBytes error!");
        return std::nullopt;
    }
    std::vector<uint8_t> out(static_cast<size_t>(len));
    _CopyOut(curPos, out.size(), out.data());
    curPos += static_cast<size_t>(len);
    return out;
}

std::string SReadPacket::ReadString() {
    int16_t len = 0;
    // A negative or too long length leaves curPos after the two prefix bytes, whereas a missing
    // prefix leaves it unmoved.
    if (!_ReadBigEndian(len) || len < 0 || !_Has(static_cast<size_t>(len))) {
        Log::Debug("ReadString error!");
        return {};
    }
    std::vector<uint8_t> raw(static_cast<size_t>(len));
    _CopyOut(curPos, raw.size(), raw.data());
    curPos += static_cast<size_t>(len);
    return DecodeUtf8(raw);
}

// ---- UTF-8 -------------------------------------------------------------------

std::string DecodeUtf8(std::span<const uint8_t> bytes) {
    return host::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace NembraEngine
