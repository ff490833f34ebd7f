/*
 * Encrypts and decrypts 8-byte blocks with Blowfish. The constructor derives the subkeys and
 * S-boxes from the key by running the cipher on its own tables; after that they stay fixed, and
 * the const methods only read them. Encrypt and Decrypt split a buffer into blocks and add the
 * chaining around EncryptBlock and DecryptBlock.
 */
#include "data/Blowfish.h"

#include <cstring>

namespace {

#include "data/BlowfishTables.inc"

constexpr size_t kMaxKeyLength = 56;

// Built from shifts, so the result does not depend on the byte order of the machine. The casts
// keep the shift by 24 out of signed int.
uint32_t ReadHalf(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void WriteHalf(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Called before the first block is processed, so a refused buffer leaves the output untouched. No
// padding is added; that is up to the caller.
void CheckLength(size_t length)
{
    if (length == 0 || length % 8 != 0)
        throw CBlowfishError("Incorrect buffer length");
}

} // namespace

CBlowfishCipher::CBlowfishCipher(const void* key, size_t keyLength, const uint8_t* chain)
{
    if (keyLength == 0 || key == nullptr)
        throw CBlowfishError("Incorrect key length");
    if (keyLength > kMaxKeyLength)
        keyLength = kMaxKeyLength;
    const auto* k = static_cast<const uint8_t*>(key);

    m_initialChain[0] = chain ? ReadHalf(chain) : 0;
    m_initialChain[1] = chain ? ReadHalf(chain + 4) : 0;
    m_chain[0] = m_initialChain[0];
    m_chain[1] = m_initialChain[1];

    // Each object needs its own copy, since the key schedule overwrites both tables.
    std::memcpy(m_p, kInitialP, sizeof m_p);
    std::memcpy(m_s, kInitialS, sizeof m_s);

    // The key bytes, repeated cyclically, are xor-ed into the subkeys as big-endian words.
    size_t j = 0;
    // The 18 subkeys take 72 bytes, more than the longest key, so the key always wraps. A 3-byte
    // key ABC gives the words ABCA, BCAB, CABC and so on.
    for (uint32_t& p : m_p) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = word << 8 | k[j];
            j = (j + 1) % keyLength;
        }
        p ^= word;
    }
    // Each result is the input of the next call, and each call already uses the entries replaced
    // so far. The order is therefore part of the algorithm: 9 calls fill the subkeys, then 512
    // fill the S-boxes.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t CBlowfishCipher::F(uint32_t x) const
{
    // The additions wrap modulo 2^32, and the order add, xor, add must stay as it is.
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void CBlowfishCipher::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left, r = right;
    // Each pass does two rounds with the halves in alternating roles, which saves the swap between
    // rounds. The crossed assignment at the end makes up for it.
    for (int i = 0; i < 16; i += 2) {
        l ^= m_p[i];
        r ^= F(l);
        r ^= m_p[i + 1];
        l ^= F(r);
    }
    l ^= m_p[16];
    r ^= m_p[17];
    left = r;
    right = l;
}

void CBlowfishCipher::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left, r = right;
    // The same network with the subkeys in reverse: the loop uses 17 down to 2, leaving 1 and 0
    // for the final step.
    for (int i = 17; i > 1; i -= 2) {
        l ^= m_p[i];
        r ^= F(l);
        r ^= m_p[i - 1];
        l ^= F(r);
    }
    l ^= m_p[1];
    r ^= m_p[0];
    left = r;
    right = l;
}

void CBlowfishCipher::Encrypt(const void* in, void* out, size_t length, int mode) const
{
    CheckLength(length);
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    // The chain runs in local copies, so a message split over two calls does not continue the
    // chain of the first.
    uint32_t v0 = m_chain[0], v1 = m_chain[1];
    for (size_t off = 0; off < length; off += 8) {
        uint32_t l = ReadHalf(src + off), r = ReadHalf(src + off + 4);
        if (mode == CBC) {
            l ^= v0;
            r ^= v1;
            EncryptBlock(l, r);
            v0 = l;
            v1 = r;
        } else if (mode == CFB) {
            // CFB encrypts the previous ciphertext block and xors the result into the data; the
            // data itself never goes through the cipher.
            EncryptBlock(v0, v1);
            l ^= v0;
            r ^= v1;
            v0 = l;
            v1 = r;
        } else {
            EncryptBlock(l, r);
        }
        WriteHalf(dst + off, l);
        WriteHalf(dst + off + 4, r);
    }
}

void CBlowfishCipher::Decrypt(const void* in, void* out, size_t length, int mode) const
{
    CheckLength(length);
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    uint32_t v0 = m_chain[0], v1 = m_chain[1];
    for (size_t off = 0; off < length; off += 8) {
        // The ciphertext is kept aside because it is the next chain value, and writing the output
        // may overwrite it when both buffers are the same.
        const uint32_t c0 = ReadHalf(src + off), c1 = ReadHalf(src + off + 4);
        uint32_t l = c0, r = c1;
        if (mode == CBC) {
            DecryptBlock(l, r);
            l ^= v0;
            r ^= v1;
        } else if (mode == CFB) {
            // CFB needs the same key stream as in Encrypt, so this is EncryptBlock here too.
            EncryptBlock(v0, v1);
            l ^= v0;
            r ^= v1;
        } else {
            DecryptBlock(l, r);
        }
        if (mode == CBC || mode == CFB) {
            v0 = c0;
            v1 = c1;
        }
        WriteHalf(dst + off, l);
        WriteHalf(dst + off + 4, r);
    }
}
