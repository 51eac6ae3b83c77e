// Gump-art records of any bytes and any size word, drawn at any place and queried row by
// row: a record is refused or drawn without a read past its end or a write past the line
// buffer or the destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gumps/Bitmap16.h"
#include "support/TempDir.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t DEST_W = 1100, DEST_H = 40;

int32_t le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static kvtest::IsolatedProcess* process = new kvtest::IsolatedProcess;  // reports go to its folder
    (void)process;
    if (size < 8) return 0;
    // Size word, a signed position byte pair, then the record (copied, so that a read past it
    // is one past a heap block).
    const int32_t extra = le32(bytes);
    const int32_t x = int8_t(bytes[4]) * 8, y = int8_t(bytes[5]);
    const int art = bytes[6];
    std::vector<uint8_t> record(bytes + 8, bytes + size);
    const GumpArtView view = MakeGumpArtView(art, record.empty() ? nullptr : record.data(), int32_t(record.size()), extra);
    if (view.present() && (view.width > GUMP_ART_MAX_WIDTH || int64_t(view.height) * 4 > int64_t(record.size())))
        std::abort();
    std::vector<uint16_t> dest(size_t(DEST_W) * DEST_H, 0);
    const KVRect clip{int32_t(bytes[7] & 15), 0, DEST_W - int32_t(bytes[7] >> 4), DEST_H};
    DrawGumpArtView((bytes[7] & 1) ? CopySpan : CopyPixels16, view, clip, x, y, dest.data(), DEST_W, DEST_H);
    if (view.present()) {
        std::vector<uint16_t> line(size_t(view.width));
        for (int32_t r = 0; r < view.height && r < 64; ++r) DecodeGumpArtRow(view, r, line.data());
    }
    return 0;
}
