#include "discovery/reply_fingerprint.h"

#include <array>
#include <bit>
#include <cstddef>
#include <random>

namespace nimbrax::discovery {

namespace {

class SipState {
public:
    SipState(std::uint64_t k0, std::uint64_t k1)
        : m_v{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
              k1 ^ 0x7465646279746573ULL} {}

    void Absorb(std::uint64_t word) {
        m_v[3] ^= word;
        Rounds(2);
        m_v[0] ^= word;
    }
    std::uint64_t Finish() {
        m_v[2] ^= 0xff;
        Rounds(4);
        return m_v[0] ^ m_v[1] ^ m_v[2] ^ m_v[3];
    }

private:
    void Rounds(int count) {
        auto& [v0, v1, v2, v3] = m_v;
        for (int i = 0; i < count; ++i) {
            v0 += v1;
            v1 = std::rotl(v1, 13) ^ v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = std::rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = std::rotl(v1, 17) ^ v2;
            v2 = std::rotl(v2, 32);
        }
    }

    std::array<std::uint64_t, 4> m_v;
};

} // namespace

std::uint64_t SipHash24(protocol::ByteView bytes, std::uint64_t k0, std::uint64_t k1) {
    SipState state(k0, k1);
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            word |= std::uint64_t{bytes[at + i]} << (8 * i);
        }
        state.Absorb(word);
    }
    // The last word holds the remaining bytes and, in its top byte, the length.
    std::uint64_t last = std::uint64_t{bytes.size() & 0xff} << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i) {
        last |= std::uint64_t{bytes[i]} << (8 * (i - whole));
    }
    state.Absorb(last);
    return state.Finish();
}

std::uint64_t ReplyFingerprint(protocol::ByteView reply) {
    static const std::array<std::uint64_t, 2> key = [] {
        std::random_device device;
        const auto draw = [&] {
            return std::uint64_t{device()} << 32 | device();
        };
        return std::array<std::uint64_t, 2>{draw(), draw()};
    }();
    return SipHash24(reply, key[0], key[1]);
}

} // namespace nimbrax::discovery
