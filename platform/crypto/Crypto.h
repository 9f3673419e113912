// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in for the system's cryptographic provider, over nettle: the
// SHA-1 digest and the RC4 stream cipher the personal-number store's
// stored format is made of, and a wipe of secret buffers that the compiler
// keeps. Both algorithms are weak; nothing new should be built on them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crypto {

constexpr size_t kSha1Size = 20;

// The SHA-1 digest of the bytes.
void Sha1(const void *data, size_t size, uint8_t out[kSha1Size]);

// Encrypts or decrypts n bytes in place with RC4 under the key, the key
// stream taken from its start; the cipher state is wiped afterwards.
void Rc4Crypt(const uint8_t *key, size_t keySize, uint8_t *buf, size_t n);

// Zeroes a buffer in a way the compiler may not drop.
void Wipe(void *p, size_t n);

} // namespace crypto
