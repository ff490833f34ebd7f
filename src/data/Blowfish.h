#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Raised on misuse of the cipher: "Incorrect key length", "Incorrect buffer length".
class CBlowfishError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// Blowfish (Schneier, 1993) with 16 rounds. Blocks are read from bytes as two big-endian
// 32-bit halves, which reproduces the published test vectors.
class CBlowfishCipher
{
public:
    enum Mode
    {
        ECB = 0,
        CBC = 1,
        CFB = 2
    };

    // A key of 1 to 56 bytes (longer keys use their first 56 bytes); `chain` is the 8-byte
    // starting value of CBC and CFB (null for zero). Throws CBlowfishError for an empty key.
    CBlowfishCipher(const void* key, size_t keyLength, const uint8_t* chain = nullptr);

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

    // `length` must be a non-zero multiple of 8 (else CBlowfishError, and nothing is written);
    // `in` and `out` may be the same buffer. Any mode other than CBC and CFB works as ECB.
    // Every call starts from the chain given at construction.
    void Encrypt(const void* in, void* out, size_t length, int mode = ECB) const;
    void Decrypt(const void* in, void* out, size_t length, int mode = ECB) const;

private:
    uint32_t F(uint32_t x) const;

    uint32_t m_initialChain[2];
    uint32_t m_chain[2];
    uint32_t m_p[18];
    uint32_t m_s[4][256];
};
