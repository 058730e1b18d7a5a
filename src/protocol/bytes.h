#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nimbrax::protocol {

using Byte = std::uint8_t;
using ByteView = std::span<const Byte>;
using MacAddress = std::array<Byte, 6>;
using Ipv4Address = std::array<Byte, 4>;

// One field of a fixed-layout datagram: where it starts and how many bytes it owns.
struct FieldSpan {
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t end() const { return offset + size; }
};

inline ByteView FieldBytes(ByteView packet, FieldSpan field) {
    return packet.subspan(field.offset, field.size);
}

template <std::size_t N> std::array<Byte, N> ReadArray(ByteView packet, FieldSpan field) {
    std::array<Byte, N> out{};
    const ByteView bytes = FieldBytes(packet, field);
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
    return out;
}

// Copies at most field.size bytes, so a writer can never reach the next field.
inline void WriteBytes(std::span<Byte> packet, FieldSpan field, ByteView bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), field.size), packet.begin() + field.offset);
}

inline void WriteBytes(std::span<Byte> packet, FieldSpan field, std::string_view bytes) {
    WriteBytes(packet, field, ByteView(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
}

// A fixed-size record from the bytes at hand; bytes beyond them read as zero.
template <typename Record> Record RecordFrom(ByteView bytes) {
    typename Record::Bytes array{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), array.size()), array.begin());
    return Record(array);
}

template <std::size_t N> std::vector<Byte> ToVector(const std::array<Byte, N>& packet) {
    return {packet.begin(), packet.end()};
}

inline bool TagIs(ByteView packet, std::string_view tag) {
    return packet.size() >= tag.size() &&
           std::equal(tag.begin(), tag.end(), packet.begin(),
                      [](char c, Byte b) { return static_cast<Byte>(c) == b; });
}

} // namespace nimbrax::protocol
