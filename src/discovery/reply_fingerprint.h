#pragma once

#include "protocol/bytes.h"

#include <cstdint>

namespace nimbrax::discovery {

// SipHash-2-4 of the bytes under the 128-bit key k0, k1 (each read little-endian), as
// libsodium's crypto_shorthash computes it.
std::uint64_t SipHash24(protocol::ByteView bytes, std::uint64_t k0, std::uint64_t k1);

// A keyed hash of a reply under a key drawn at random once per process: a host on the LAN
// that does not know the key cannot make a forged reply fingerprint as another one.
std::uint64_t ReplyFingerprint(protocol::ByteView reply);

} // namespace nimbrax::discovery
