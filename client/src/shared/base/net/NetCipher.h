// The game keystream: what the client sends in game mode is XORed with a 256-byte pad made by
// Twofish (128-bit key, electronic codebook) from the connection seed. When all 256 bytes of
// the pad are used, the pad is encrypted once more in place and the position starts again.
#pragma once

#include <nettle/twofish.h>

#include <cstddef>
#include <cstdint>

class NetCipher {
public:
    static constexpr size_t PAD_SIZE = 256;

    NetCipher();

    // Keys Twofish with the four seed bytes as sent (most significant first) repeated four
    // times, fills the pad with 0, 1, ..., 255 and encrypts it in place block by block.
    void Init(uint32_t seed);
    // XORs n bytes in place with the keystream. A cipher that was never keyed leaves the bytes
    // as they are.
    void Crypt(uint8_t* bytes, size_t n);
    // The current 256-byte pad (right after Init: the first pad).
    const uint8_t* GetPad() const { return m_pad; }
    bool isKeyed() const { return m_keyed; }
    size_t position() const { return m_position; }

private:
    void renewPad();

    twofish_ctx m_schedule;
    uint8_t m_pad[PAD_SIZE];
    size_t m_position = 0;
    bool m_keyed = false;
};
