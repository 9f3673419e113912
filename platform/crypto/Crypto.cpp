// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/crypto/Crypto.h"

#include <nettle/arcfour.h>
#include <nettle/sha1.h>

namespace crypto {

void Sha1(const void *data, size_t size, uint8_t out[kSha1Size])
{
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, size, static_cast<const uint8_t *>(data));
    sha1_digest(&ctx, kSha1Size, out);
    // The context's block buffer can still hold input bytes after the digest is taken.
    Wipe(&ctx, sizeof ctx);
}

void Rc4Crypt(const uint8_t *key, size_t keySize, uint8_t *buf, size_t n)
{
    arcfour_ctx rc4;
    // nettle requires a key of 1 to 256 bytes; an empty one fails its assertion.
    arcfour_set_key(&rc4, keySize, key);
    arcfour_crypt(&rc4, n, buf, buf);
    Wipe(&rc4, sizeof rc4);
}

void Wipe(void *p, size_t n)
{
    // Stores through volatile must be kept, even for a local about to go out of scope.
    volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
    while (n--)
        *v++ = 0;
}

} // namespace crypto
