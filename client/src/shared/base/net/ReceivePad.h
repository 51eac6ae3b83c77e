// The receive pad: in game mode every byte the server sends is XORed, in arrival order, with a
// repeating 16-byte pad, the MD5 digest of the game keystream's first pad. The pad never
// changes; only the count of bytes received moves.
#pragma once

#include <cstddef>
#include <cstdint>

class ReceivePad {
public:
    static constexpr size_t SIZE = 16;

    // Makes the pad from the 256-byte first pad of the connection's NetCipher; the count of
    // received bytes starts again at 0.
    void Init(const uint8_t* firstPad, size_t length);
    // XORs n newly received bytes in place, continuing where the last call stopped.
    void Apply(uint8_t* bytes, size_t n);

    const uint8_t* pad() const { return m_pad; }
    uint32_t receivedCount() const { return m_received; }

private:
    uint8_t m_pad[SIZE] = {};
    uint32_t m_received = 0;
};
