/*
 * Builds animation data for tests as byte strings in memory. A picture is cut into runs of opaque
 * pixels, the runs form a frame, and animRecord packs frames behind a palette and an offset table.
 * Two further functions write tables of fixed-size rows, filling in rows the caller left out.
 */
#include "support/AnimWriter.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

// Both offsets are kept as 10-bit two's complement, so they must lie in -512 to 511; larger values
// wrap. For n 3, dy -2, dx 5 the result is 0x017FE003.
uint32_t animRunHeader(int32_t n, int32_t dy, int32_t dx) {
    return uint32_t(n & 0xFFF) | (uint32_t(dy & 0x3FF) << 12) | (uint32_t(dx & 0x3FF) << 22);
}

std::vector<AnimRunSpec> encodeAnimRuns(const AnimPicture& p, int32_t anchorX, int32_t anchorY) {
    std::vector<AnimRunSpec> runs;
    for (int32_t y = 0; y < p.height; ++y) {
        int32_t x = 0;
        while (x < p.width) {
            if (p.at(x, y) < 0) {
                ++x;
                continue;
            }
            // A negative pixel is transparent and ends the run. So does the 4095th pixel, the most
            // the 12-bit count holds; the rest of the row starts a new run.
            AnimRunSpec run;
            run.dx = x - anchorX;
            run.dy = y - anchorY;
            while (x < p.width && p.at(x, y) >= 0 && run.pixels.size() < 4095) run.pixels.push_back(uint8_t(p.at(x++, y)));
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

// Runs are anchored at the bottom centre: in a picture 5 wide and 4 high, dx goes from -2 to 2 and
// dy from -4 to -1.
AnimFrameSpec animFrameFromPicture(const AnimPicture& p) {
    AnimFrameSpec f;
    f.centreX = int16_t(p.width / 2);
    f.centreY = 0;
    f.width = uint16_t(p.width);
    f.height = uint16_t(p.height);
    f.runs = encodeAnimRuns(p, p.width / 2, p.height);
    return f;
}

std::string animRecord(const std::array<uint16_t, 256>& palette, const std::vector<std::optional<AnimFrameSpec>>& frames) {
    std::string out;
    for (uint16_t c : palette) appendLE16(out, c);
    appendLE32(out, int32_t(frames.size()));
    // The frames follow the offset table; offsets count from the frame count field at 512.
    std::string body;
    // With two frames the first body starts at 12. A real offset is at least 8, so 0 can mark an
    // absent frame.
    const size_t tableEnd = 4 + 4 * frames.size();
    for (const std::optional<AnimFrameSpec>& f : frames) {
        if (!f) {
            appendLE32(out, 0);
            continue;
        }
        appendLE32(out, int32_t(tableEnd + body.size()));
        appendLE16(body, uint16_t(f->centreX));
        appendLE16(body, uint16_t(f->centreY));
        appendLE16(body, f->width);
        appendLE16(body, f->height);
        for (const AnimRunSpec& r : f->runs) {
            appendLE32(body, int32_t(animRunHeader(int32_t(r.pixels.size()), r.dy, r.dx)));
            body.append(reinterpret_cast<const char*>(r.pixels.data()), r.pixels.size());
        }
        if (f->endMarker) appendLE32(body, 0x7FFF7FFF);
    }
    return out + body;
}

// A group takes 4 + 8 * 68 = 548 bytes, so entry 10, slot 2 of group 1, starts at 548 + 4 + 136 =
// 688. Entries beyond the last group are left out.
std::string animDataFile(const std::map<int, AnimDataSpec>& entries, int groups) {
    std::string out;
    for (int g = 0; g < groups; ++g) {
        appendLE32(out, 0);
        for (int i = 0; i < 8; ++i) {
            const auto it = entries.find(g * 8 + i);
            std::string rec(68, '\0');
            if (it != entries.end()) {
                const AnimDataSpec& e = it->second;
                for (size_t f = 0; f < e.offsets.size() && f < 64; ++f) rec[f] = char(e.offsets[f]);
                rec[64] = char(e.frameIndex);
                rec[65] = char(e.frameCount);
                rec[66] = char(e.interval);
                rec[67] = char(e.startPhase);
            }
            out += rec;
        }
    }
    return out;
}

std::string animInfoFile(const std::map<int, std::pair<int8_t, int8_t>>& rows, std::pair<int8_t, int8_t> fallback) {
    std::string out;
    for (int b = 0; b < 1000; ++b) {
        const auto it = rows.find(b);
        const std::pair<int8_t, int8_t> r = it != rows.end() ? it->second : fallback;
        out += char(r.first);
        out += char(r.second);
    }
    return out;
}

}  // namespace kvtest
