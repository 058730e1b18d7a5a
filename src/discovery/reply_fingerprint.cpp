/*
 * Computes 64-bit keyed hashes with libsodium, either under a key given as two words or under one
 * the process draws for itself. Both public functions end in Hash, so they differ only in where
 * the key comes from.
 */
#include "discovery/reply_fingerprint.h"

#include <array>
#include <cstddef>
#include <sodium.h>
#include <stdexcept>

namespace nimbrax::discovery {

namespace {

using Key = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

// Lowest byte first on any host: 0x0102 becomes 02, 01 and six zeros. The target needs room for
// eight bytes.
void PutLittleEndian(std::uint64_t word, unsigned char* bytes) {
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(word >> (8 * i));
    }
}

std::uint64_t Hash(protocol::ByteView bytes, const Key& key) {
    std::array<unsigned char, crypto_shorthash_BYTES> out{};
    crypto_shorthash(out.data(), bytes.data(), bytes.size(), key.data());
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        hash |= std::uint64_t{out[i]} << (8 * i);
    }
    return hash;
}

} // namespace

std::uint64_t SipHash24(protocol::ByteView bytes, std::uint64_t k0, std::uint64_t k1) {
    Key key{};
    PutLittleEndian(k0, key.data());
    PutLittleEndian(k1, key.data() + 8);
    return Hash(bytes, key);
}

std::uint64_t ReplyFingerprint(protocol::ByteView reply) {
    // C++ runs this initialiser once even if several threads arrive together; after a throw, the
    // next call tries again. Fingerprints from two runs of the program cannot be compared.
    static const Key key = [] {
        // Fails only where the system offers no randomness at all.
        if (sodium_init() < 0) {
            throw std::runtime_error("libsodium cannot be initialised");
        }
        Key drawn{};
        randombytes_buf(drawn.data(), drawn.size());
        return drawn;
    }();
    return Hash(reply, key);
}

} // namespace nimbrax::discovery
