/*
 * Encrypts a byte stream in place, carrying the pad position over from call to call, so the bytes
 * come out the same however the stream is split. Until Init runs, Crypt changes nothing.
 */
#include "net/NetCipher.h"

#include <cstring>

NetCipher::NetCipher() {
    std::memset(&m_schedule, 0, sizeof m_schedule);
    std::memset(m_pad, 0, sizeof m_pad);
}

void NetCipher::Init(uint32_t seed) {
    uint8_t key[TWOFISH128_KEY_SIZE];
    for (size_t i = 0; i < sizeof key; i += 4) {
        key[i] = static_cast<uint8_t>(seed >> 24);
        key[i + 1] = static_cast<uint8_t>(seed >> 16);
        key[i + 2] = static_cast<uint8_t>(seed >> 8);
        key[i + 3] = static_cast<uint8_t>(seed);
    }
    twofish128_set_key(&m_schedule, key);
    for (size_t i = 0; i < PAD_SIZE; ++i) {
        m_pad[i] = static_cast<uint8_t>(i);
    }
    renewPad();
    m_keyed = true;
}

void NetCipher::renewPad() { twofish_encrypt(&m_schedule, PAD_SIZE, m_pad, m_pad); }

void NetCipher::Crypt(uint8_t* bytes, size_t n) {
    if (!m_keyed) {
        return;
    }
    while (n > 0) {
        // The pad is renewed only when another byte needs it, so the position may rest at 256
        // between calls.
        if (m_position == PAD_SIZE) {
            renewPad();
            m_position = 0;
        }
        // At position 250 with n = 10, the first run is 6 bytes; the other 4 come from the renewed
        // pad.
        size_t run = PAD_SIZE - m_position;
        if (run > n) {
            run = n;
        }
        const uint8_t* pad = m_pad + m_position;
        for (size_t i = 0; i < run; ++i) {
            bytes[i] ^= pad[i];
        }
        bytes += run;
        n -= run;
        m_position += run;
    }
}
