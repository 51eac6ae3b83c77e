#include "net/ReceivePad.h"

#include <nettle/md5.h>

void ReceivePad::Init(const uint8_t* firstPad, size_t length) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, length, firstPad);
    md5_digest(&context, SIZE, m_pad);
    m_received = 0;
}

void ReceivePad::Apply(uint8_t* bytes, size_t n) {
    size_t i = 0;
    // Up to the next multiple of 16 in the stream, then whole turns of the pad.
    while (i < n && (m_received + i) % SIZE != 0) {
        bytes[i] ^= m_pad[(m_received + i) % SIZE];
        ++i;
    }
    for (; i + SIZE <= n; i += SIZE) {
        for (size_t k = 0; k < SIZE; ++k) {
            bytes[i + k] ^= m_pad[k];
        }
    }
    for (size_t k = 0; i < n; ++i, ++k) {
        bytes[i] ^= m_pad[k];
    }
    m_received += static_cast<uint32_t>(n);
}
