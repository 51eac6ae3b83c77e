#include "support/SampleCursors.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

constexpr uint16_t kInk = 0x0421;  // the dark outline and the top marker row

// The colours of one set: fill and highlight.
struct Tint {
    uint16_t fill, light;
};
constexpr Tint kWar{0x5C63, 0x7D8C};    // reds
constexpr Tint kPeace{0x5294, 0x739C};  // greys

// The hot-spot markers: the top row's first run reaches from column 0 to hx (ink, green at
// hx), and the first run of row hy starts with green at column 0. The shape stays off row 0
// and column 0.
void markHotSpot(ArtPicture& p, int hx, int hy) {
    for (int x = 0; x < hx; ++x) p.set(x, 0, kInk);
    p.set(hx, 0, SAMPLE_HOT_SPOT_MARKER);
    p.set(0, hy, SAMPLE_HOT_SPOT_MARKER);
}

void dot(ArtPicture& p, int x, int y, uint16_t c) {
    if (x >= 1 && y >= 1 && x < p.width && y < p.height) p.set(x, y, c);
}

// The arrow pointer: its tip at (1, 1), a dark outline round a filled wedge with a stem.
ArtPicture pointer(const Tint& t, int& hx, int& hy) {
    ArtPicture p(14, 20);
    for (int r = 0; r < 13; ++r) {
        const int w = r * 3 / 4;
        for (int c = 0; c <= w; ++c) dot(p, 1 + c, 1 + r, (c == 0 || c == w || r == 12) ? kInk : (c < 2 ? t.light : t.fill));
    }
    for (int r = 10; r < 18; ++r)
        for (int c = 3; c <= 6; ++c) dot(p, 1 + c + (r - 10) / 3, 1 + r, (c == 3 || c == 6 || r == 17) ? kInk : t.fill);
    hx = hy = 1;
    markHotSpot(p, hx, hy);
    return p;
}

// An arrow from the centre toward direction d (0 up the screen, then clockwise by eighths).
ArtPicture directionArrow(int d, const Tint& t, int& hx, int& hy) {
    ArtPicture p(22, 22);
    const double a = d * M_PI / 4;
    const double dx = std::sin(a), dy = -std::cos(a);
    for (int s = 0; s <= 9; ++s) {
        const int cx = 11 + int(std::lround(dx * s)), cy = 11 + int(std::lround(dy * s));
        const int half = s >= 6 ? 9 - s : 1;
        for (int oy = -half - 1; oy <= half + 1; ++oy)
            for (int ox = -half - 1; ox <= half + 1; ++ox) {
                const bool edge = std::abs(ox) == half + 1 || std::abs(oy) == half + 1;
                if (!edge || !p.isOpaque(std::min(std::max(cx + ox, 0), 21), std::min(std::max(cy + oy, 0), 21)))
                    dot(p, cx + ox, cy + oy, edge ? kInk : (s >= 6 ? t.light : t.fill));
            }
    }
    hx = hy = 11;
    markHotSpot(p, hx, hy);
    return p;
}

// A crosshair round its centre.
ArtPicture target(const Tint& t, int& hx, int& hy) {
    ArtPicture p(22, 22);
    for (int i = 2; i <= 20; ++i) {
        if (std::abs(i - 11) < 2) continue;
        dot(p, i, 11, t.light);
        dot(p, 11, i, t.light);
        dot(p, i, 10, kInk);
        dot(p, 10, i, kInk);
    }
    for (int k = 0; k < 64; ++k) {
        const double a = k * 2 * M_PI / 64;
        dot(p, 11 + int(std::lround(7 * std::cos(a))), 11 + int(std::lround(7 * std::sin(a))), t.fill);
    }
    hx = hy = 11;
    markHotSpot(p, hx, hy);
    return p;
}

// An hourglass.
ArtPicture busy(const Tint& t, int& hx, int& hy) {
    ArtPicture p(16, 22);
    for (int r = 1; r <= 20; ++r) {
        const int half = r <= 2 || r >= 19 ? 6 : std::abs(r - 10) * 6 / 9 + 1;
        for (int c = -half; c <= half; ++c)
            dot(p, 8 + c, r, (std::abs(c) == half || r <= 2 || r >= 19) ? kInk : (r > 10 ? 0x7E80 : t.fill));
    }
    hx = 8;
    hy = 10;
    markHotSpot(p, hx, hy);
    return p;
}

}  // namespace

ArtPicture drawSampleCursor(int art, int& hx, int& hy) {
    const int i = art - SAMPLE_FIRST_CURSOR_ART;
    hx = hy = 0;
    if (i < 0 || i >= SAMPLE_CURSOR_COUNT) return ArtPicture();
    // The war set's eight directions start at 0, the peace set's at 23; each set has its pointer
    // pair, target and busy forms at the same places after them.
    const bool peace = i >= 23;
    const Tint& t = peace ? kPeace : kWar;
    const int k = peace ? i - 23 : i;
    if (k < 8) return directionArrow(k, t, hx, hy);
    if (k == 12) return target(t, hx, hy);
    if (k == 13) return busy(t, hx, hy);
    return pointer(t, hx, hy);
}

void AddSampleCursors(DataSetWriter& data) {
    IndexedFileWriter& art = data.pair("artidx.mul");
    for (int i = 0; i < SAMPLE_CURSOR_COUNT; ++i) {
        int hx, hy;
        art.add(SAMPLE_FIRST_CURSOR_ART + i, encodeItemArt(drawSampleCursor(SAMPLE_FIRST_CURSOR_ART + i, hx, hy)));
    }
    // The tooltip frame: a light rim of corners and edges round a dark centre.
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const int sizes[9][2] = {{4, 4}, {245, 4}, {4, 4}, {4, 244}, {240, 240}, {4, 244}, {4, 4}, {245, 4}, {4, 4}};
    for (int i = 0; i < 9; ++i) {
        GumpPicture p(sizes[i][0], sizes[i][1], i == 4 ? 0x0843 : 0x4E73);
        if (i != 4)
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    if ((i % 3 != 1 && (x == 1 || x == 2)) || (i / 3 != 1 && (y == 1 || y == 2))) p.at(x, y) = 0x2108;
        AddGumpArt(gumps, 3000 + i, p);
    }
}

bool WriteSampleTooltips(const std::string& folder) {
    const std::pair<const char*, int32_t> sections[] = {
        {"gt_5400", 5400}, {"gt_5000", 5000}, {"gt_4000", 4000}, {"gt_2400", 2400},  {"gt_2310", 2310},
        {"gt_2000", 2000}, {"gt_1010", 1010}, {"gt_0000", 0},    {"tooltips", 100000},
    };
    // Each text goes into the section that starts nearest below its number.
    std::map<std::string, std::vector<std::u16string>> strings;
    for (const SampleTooltip& tip : SAMPLE_TOOLTIPS) {
        const std::pair<const char*, int32_t>* best = nullptr;
        for (const auto& s : sections)
            if (tip.number >= s.second && (!best || s.second > best->second)) best = &s;
        std::vector<std::u16string>& list = strings[best->first];
        const size_t at = size_t(tip.number - best->second);
        if (list.size() <= at) list.resize(at + 1);
        list[at] = tip.text;
    }
    for (const auto& [name, first] : sections) {
        LanguageSectionContent content;
        content.name = name;
        content.charSize = 2;
        content.strings = strings[name];
        if (content.strings.empty()) content.strings.push_back(u"");
        if (!writeFile(folder + "/" + name + ".enu", writeLanguageSection(content))) return false;
    }
    return true;
}

}  // namespace kvtest
