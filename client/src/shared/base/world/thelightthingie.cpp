#include "world/thelightthingie.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/CMMF.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/LightLevels.h"
#include "world/MapManager.h"
#include "world/MobileBounds.h"
#include "world/Mobiles.h"
#include "world/PixelLanes.h"
#include "world/TileData.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace thelightthingie {

namespace {

// The module state: both mappings, the checked shapes, the personal light level (the global
// one is the world's GlobalLightLevel, which the light packet also reads).
struct LightState {
    std::unique_ptr<CMMF> index;
    std::unique_ptr<CMMF> shapes;
    LightShape shape[LIGHT_IDS];
    int32_t personal = 0;
    bool started = false;
};
LightState g_state;

// The intensity tables of the colour kernels, indexed by intensity 0 to 31.
constexpr uint8_t TABLE_A[32] = {0,  1,  2,  4,  6,  8,  11, 14, 17, 20, 23, 26, 29, 30, 31, 31,
                                 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
constexpr uint8_t TABLE_C[32] = {0, 0, 0, 0, 0, 0, 0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
constexpr uint8_t TABLE_D[32] = {0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr uint8_t TABLE_E[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// What one colour takes off each channel's darkness for each shape byte (the byte clamped to an
// intensity 0 to 31 first): [channel][byte], red, green, blue. Built once from the kernels of
// the colour table.
struct ColorKernel {
    uint16_t take[3][256] = {};
};

enum Source { NONE, S, HALF_S, A, HALF_A, C, D, HALF_D, E };

uint8_t amount(Source source, int s) {
    switch (source) {
    case S: return uint8_t(s);
    case HALF_S: return uint8_t(s >> 1);
    case A: return TABLE_A[s];
    case HALF_A: return uint8_t(TABLE_A[s] >> 1);
    case C: return TABLE_C[s];
    case D: return TABLE_D[s];
    case HALF_D: return uint8_t(TABLE_D[s] >> 1);
    case E: return TABLE_E[s];
    default: return 0;
    }
}

// The kernel of each colour number 0 to 62 (colours not in the table take white's).
const std::array<ColorKernel, 63>& kernels() {
    static const std::array<ColorKernel, 63> table = [] {
        struct Row {
            int32_t color;
            Source red, green, blue;
        };
        const Row rows[] = {
            {LIGHT_WHITE, S, S, S},           {LIGHT_DIM_WHITE, C, C, C},     {LIGHT_BLUE, HALF_S, HALF_S, S},
            {LIGHT_GREEN, NONE, D, NONE},     {LIGHT_VIOLET, E, NONE, D},     {LIGHT_ORANGE, A, HALF_A, NONE},
            {LIGHT_DIM_ORANGE, D, HALF_D, NONE}, {LIGHT_RED, S, NONE, NONE}, {LIGHT_YELLOW, D, D, NONE},
            {LIGHT_DIM_YELLOW, C, C, NONE},
        };
        std::array<ColorKernel, 63> t{};
        auto fill = [](ColorKernel& k, const Row& row) {
            for (int b = 0; b < 256; ++b) {
                const int s = std::clamp(int(int8_t(uint8_t(b))), 0, 31);
                k.take[0][b] = amount(row.red, s);
                k.take[1][b] = amount(row.green, s);
                k.take[2][b] = amount(row.blue, s);
            }
        };
        for (ColorKernel& k : t) fill(k, rows[0]);
        for (const Row& row : rows) fill(t[size_t(row.color)], row);
        return t;
    }();
    return table;
}

struct GraphicRange {
    int32_t first, last, color;
};

// The colour rules, in order: the first range that holds the graphic wins within a rule, and a
// later rule overrides an earlier one.
constexpr GraphicRange RULE_SINGLE[] = {{4012, 4012, LIGHT_ORANGE},     {4017, 4017, LIGHT_YELLOW},
                                        {5703, 5703, LIGHT_DIM_YELLOW}, {6587, 6587, LIGHT_RED},
                                        {7979, 7979, LIGHT_RED}};
constexpr GraphicRange RULE_RANGES[] = {{2555, 2580, LIGHT_ORANGE},     {2581, 2601, LIGHT_WHITE},
                                        {2842, 2856, LIGHT_WHITE},      {3553, 3562, LIGHT_DIM_ORANGE},
                                        {6217, 6224, LIGHT_DIM_YELLOW}, {6227, 6234, LIGHT_DIM_YELLOW},
                                        {6522, 6569, LIGHT_YELLOW},     {6571, 6582, LIGHT_YELLOW},
                                        {7885, 7890, LIGHT_GREEN}};
constexpr GraphicRange RULE_BLUE[] = {{8148, 8148, LIGHT_BLUE}, {3948, 3948, LIGHT_BLUE}};
constexpr GraphicRange RULE_LAST[] = {
    {3629, 3632, LIGHT_DIM_WHITE},   {3633, 3635, LIGHT_RED},         {3676, 3690, LIGHT_VIOLET},
    {4846, 4941, LIGHT_DIM_ORANGE},  {12394, 12955, LIGHT_DIM_ORANGE}, {13371, 13420, LIGHT_DIM_ORANGE},
    {13639, 13644, LIGHT_DIM_ORANGE}, {14612, 14633, LIGHT_GREEN},     {14662, 14692, LIGHT_VIOLET},
    {14695, 14714, LIGHT_VIOLET},    {14732, 14751, LIGHT_DIM_ORANGE}, {15874, 15883, LIGHT_GREEN},
    {15911, 15930, LIGHT_DIM_ORANGE}};

template <size_t N>
void applyRule(const GraphicRange (&rule)[N], int32_t g, int32_t& color) {
    for (const GraphicRange& r : rule)
        if (g >= r.first && g <= r.last) {
            color = r.color;
            return;
        }
}

// The cover test: the cell in front of the position object holds something more than 4 above
// it that shades its light.
bool covered(const CObj* p) {
    for (CDrawItem* r = DrawMap_Head(p->x + 1, p->y + 1); r; r = r->next) {
        if (r->z <= p->z + 4 || r->IsMobile() || r->IsBigMobComponent() || r->IsHidden()) continue;
        if (r->IsMapTile() || !(r->GetTileFlags() & 0x4)) return true;
    }
    return false;
}

// The light id the pass uses for an object, -1 when it gives none.
int32_t passLightId(const CObj* obj, bool colored) {
    int32_t id = LightIdOf(obj);
    if (colored) id = ColoredLightId(obj->graphic, id);
    return id;
}

}  // namespace

// ---- Start-up and the light files ----

int32_t CheckLightFiles(const uint8_t* index, long indexLength, const uint8_t* shapes, long shapeLength,
                        LightShape (&out)[LIGHT_IDS]) {
    int32_t good = 0;
    for (int32_t id = 0; id < LIGHT_IDS; ++id) {
        out[id] = LightShape{};
        const long at = long(id) * INDEX_ENTRY_SIZE;
        if (!index || !shapes || at + INDEX_ENTRY_SIZE > indexLength) continue;
        const uint32_t offset = ByteOrder::readLE32(index + at);
        const int32_t w = ByteOrder::readLE16(index + at + 8), h = ByteOrder::readLE16(index + at + 10);
        const int64_t size = int64_t(w) * h;
        if (size == 0 || int64_t(offset) + size > int64_t(shapeLength)) continue;
        out[id] = LightShape{w, h, reinterpret_cast<const int8_t*>(shapes + offset)};
        ++good;
    }
    return good;
}

void startup() {
    KVReport::message("thelightthingie::startup:\n");
    g_state.index = std::make_unique<CMMF>(CApp::MakeDataPath("lightidx.mul").c_str());
    g_state.shapes = std::make_unique<CMMF>(CApp::MakeDataPath("light.mul").c_str());
    const uint8_t* index = g_state.index->Open();
    const uint8_t* shapes = g_state.shapes->Open();
    const int32_t good = CheckLightFiles(index, index ? g_state.index->size() : 0, shapes,
                                         shapes ? g_state.shapes->size() : 0, g_state.shape);
    if (!index || !shapes)
        KVReport::warning("thelightthingie::startup: the light files are missing: no source gives light.\n");
    else if (good < LIGHT_IDS)
        KVReport::warning("thelightthingie::startup: %d of %d light ids have no shape in the light files.\n",
                          int(LIGHT_IDS - good), int(LIGHT_IDS));
    g_state.started = true;
}

void shutdown() {
    KVReport::message("thelightthingie::shutdown:\n");
    for (LightShape& s : g_state.shape) s = LightShape{};
    g_state.index.reset();
    g_state.shapes.reset();
    g_state.personal = 0;
    GlobalLightLevel = 0;
    g_state.started = false;
}

bool isStarted() { return g_state.started; }

bool Shape(int32_t id, LightShape& out) {
    if (id < 0 || id >= LIGHT_IDS || !g_state.shape[id].bytes) return false;
    out = g_state.shape[id];
    return true;
}

// ---- The levels ----

void SetGlobalLightLevel(int32_t level) {
    GlobalLightLevel = uint8_t(level);
    DirtyRect_FullScreen();
}

int32_t GlobalLevel() { return GlobalLightLevel; }

void AddPersonalLightLevel(int32_t delta) { SetPersonalLightLevel(g_state.personal + delta); }

void SetPersonalLightLevel(int32_t level) {
    g_state.personal = level;
    DirtyRect_FullScreen();
}

int32_t PersonalLightLevel() { return g_state.personal; }

void ResetLightLevels() {
    GlobalLightLevel = 0;
    g_state.personal = 0;
}

int32_t BaseDarkness(int32_t global, int32_t personal, bool darkNights, bool ghost) {
    if (ghost) return 0;
    const int32_t d = global - personal;
    if (darkNights && global >= 13) {
        // A personal light at least as strong as the night lights it fully: the product of two
        // negative factors would turn more light into more darkness.
        if (d <= 0) return 0;
        const int32_t v = d * (d >> 1);
        return v >= 17 ? 24 : v;
    }
    return std::clamp(d, 0, 31);
}

int32_t CurrentBaseDarkness() {
    const CPlayerMobile* player = CObjectManager::Player();
    return BaseDarkness(GlobalLightLevel, g_state.personal, Option(BoolOption::DarkNights) != 0,
                        player && player->IsGhost());
}

// ---- Colours and placement ----

int32_t LightColorOf(int32_t g) {
    int32_t color = LIGHT_WHITE;
    applyRule(RULE_SINGLE, g, color);
    applyRule(RULE_RANGES, g, color);
    applyRule(RULE_BLUE, g, color);
    applyRule(RULE_LAST, g, color);
    return color;
}

int32_t ColoredLightId(int32_t g, int32_t lightId) {
    if ((g >= 15874 && g <= 15883) || (g >= 14612 && g <= 14633)) return 2;
    return lightId;
}

int32_t LightIdOf(const CObj* obj) {
    if (obj->IsDynamic() && obj->Owner()) return TileData::Item(obj->TileId()).quality;
    return obj->lightId;
}

const CObj* PositionObjectOf(const CObj* obj) {
    if (obj->IsDynamic() && obj->Owner()) return obj->Owner();
    return obj;
}

void LightAnchor(const CObj* p, int32_t& x, int32_t& y) {
    if (p->IsMobile()) {
        // A creature's walk offsets are subtracted, the player's step offset added.
        const auto* m = static_cast<const CMobile*>(p);
        const bool player = p->IsPlayer();
        const int32_t ox = player ? -WalkManager::PlayerStepOffsetX : m->stepOffsetX;
        const int32_t oy = player ? -WalkManager::PlayerStepOffsetY : m->stepOffsetY;
        CreatureOverheadAnchor(p->x, p->y, m->drawZ, ox, oy, x, y);
    } else {
        x = 22 * (p->x + MapManager::mapWidth() - p->y);
        y = 22 * (p->x + p->y) - 4 * p->z + 43;
    }
    x -= DrawManager::viewX;
    y -= DrawManager::viewY;
}

void CollectLights(bool colored, std::vector<PlacedLight>& out) {
    out.clear();
    for (CObj* obj = CObjectManager::Lists().light.head; obj; obj = obj->light.next) {
        const CObj* p = PositionObjectOf(obj);
        if (!p->inList || p->IsHidden() || covered(p)) continue;
        PlacedLight light;
        if (!Shape(passLightId(obj, colored), light.shape)) continue;
        int32_t x = 0, y = 0;
        LightAnchor(p, x, y);
        light.left = x - (light.shape.width >> 1);
        light.top = y - (light.shape.height >> 1) - 22;
        light.color = colored ? LightColorOf(obj->graphic) : LIGHT_WHITE;
        out.push_back(light);
    }
}

// ---- The passes ----

namespace {

// The shade rows of PixelTables give channel v under darkness k as v * (32 - k) / 32: the pass
// keeps 32 - k per pixel (its light, 1 to 32) and takes the rows as a product and a shift, eight
// pixels at a time. A block's lights add to it, saturating at 32 (full light), which is the
// darkness less every light's take, stopped at 0.
using Lanes = PixelLanes;
constexpr int LANES = PIXEL_LANES;
static_assert(BLOCK_WIDTH % LANES == 0, "a block's rows are whole lanes");
constexpr uint16_t FULL = 32;

// Eight 5-5-5 pixels under the lights mr, mg, mb, written as 5-5-5 or as 5-6-5.
Lanes shadeLanes(Lanes p, Lanes mr, Lanes mg, Lanes mb, bool use565) {
    const Lanes r = (((p >> 10) & 31) * mr) >> 5, g = (((p >> 5) & 31) * mg) >> 5, b = ((p & 31) * mb) >> 5;
    return use565 ? Lanes((r << 11) | (g << 6) | b) : Lanes((r << 10) | (g << 5) | b);
}

uint16_t shadePixel(uint16_t p, int mr, int mg, int mb, bool use565) {
    const int r = ((p >> 10) & 31) * mr >> 5, g = ((p >> 5) & 31) * mg >> 5, b = (p & 31) * mb >> 5;
    return uint16_t(use565 ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b));
}

// One row under one light for all its pixels.
void shadeUniform(uint16_t* row, int32_t n, uint16_t m, bool use565) {
    const Lanes ml = SplatLanes(m);
    int32_t x = 0;
    for (; x + LANES <= n; x += LANES) StoreLanes(row + x, shadeLanes(LoadLanes(row + x), ml, ml, ml, use565));
    for (; x < n; ++x) row[x] = shadePixel(row[x], m, m, m, use565);
}

// One row under a light per pixel for each channel (the same one three times for monochrome).
void shadeRow(uint16_t* row, const uint16_t* mr, const uint16_t* mg, const uint16_t* mb, int32_t n, bool use565) {
    int32_t x = 0;
    for (; x + LANES <= n; x += LANES)
        StoreLanes(row + x, shadeLanes(LoadLanes(row + x), LoadLanes(mr + x), LoadLanes(mg + x), LoadLanes(mb + x),
                                       use565));
    for (; x < n; ++x) row[x] = shadePixel(row[x], mr[x], mg[x], mb[x], use565);
}

typedef int8_t ShapeBytes __attribute__((vector_size(8)));
typedef int16_t SignedLanes __attribute__((vector_size(16)));

// The lesser of v and full light in each lane.
Lanes capped(Lanes v) {
    const Lanes full = SplatLanes(FULL);
    return SelectLanes(Lanes(v > full), full, v);
}

// Adds one take per pixel to a row of lights, saturating at full light.
void addTakes(uint16_t* m, const uint16_t* take, int32_t n) {
    int32_t i = 0;
    for (; i + LANES <= n; i += LANES) StoreLanes(m + i, capped(LoadLanes(m + i) + LoadLanes(take + i)));
    for (; i < n; ++i) m[i] = uint16_t(std::min(m[i] + take[i], int(FULL)));
}

// Adds a monochrome shape row: its bytes are signed, below 0 they give nothing, and above 31
// the cap at full light does what clamping them would (every light is at least 1).
void addShape(uint16_t* m, const int8_t* shape, int32_t n) {
    int32_t i = 0;
    for (; i + LANES <= n; i += LANES) {
        ShapeBytes b;
        std::memcpy(&b, shape + i, sizeof b);
        SignedLanes v = __builtin_convertvector(b, SignedLanes);
        v &= ~(v >> 15);
        StoreLanes(m + i, capped(LoadLanes(m + i) + Lanes(v)));
    }
    for (; i < n; ++i) m[i] = uint16_t(std::min(m[i] + std::max(int(shape[i]), 0), int(FULL)));
}

bool overlaps(const PlacedLight& light, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    return light.left < bx + bw && light.left + light.shape.width > bx && light.top < by + bh &&
           light.top + light.shape.height > by;
}

}  // namespace

void ShadeRect(uint16_t* pixels, int64_t base, int32_t stride, const KVRect& r, int32_t darkness,
               const std::vector<PlacedLight>& lights, bool colored, bool use565) {
    if (!pixels || r.empty()) return;
    const uint8_t L = uint8_t(std::clamp(darkness, 0, 31));
    const uint16_t start = uint16_t(FULL - L);
    const Lanes startLanes = SplatLanes(start);
    const std::array<ColorKernel, 63>& kernel = kernels();
    // The light of each pixel of a block, one plane per channel (monochrome uses the first),
    // rows BLOCK_WIDTH apart; and one row of a shape's takes.
    uint16_t light[3][BLOCK_WIDTH * BLOCK_HEIGHT];
    uint16_t take[3][BLOCK_WIDTH];
    const int channels = colored ? 3 : 1;

    for (int32_t by = r.top; by < r.bottom; by += BLOCK_HEIGHT) {
        const int32_t bh = std::min(BLOCK_HEIGHT, r.bottom - by);
        for (int32_t bx = r.left; bx < r.right; bx += BLOCK_WIDTH) {
            const int32_t bw = std::min(BLOCK_WIDTH, r.right - bx);
            uint16_t* first = pixels + base + int64_t(by) * stride + bx;

            // A block no light reaches has the base darkness throughout (and is left as it is
            // at darkness 0 in 5-5-5).
            const bool lit = std::any_of(lights.begin(), lights.end(),
                                         [&](const PlacedLight& l) { return overlaps(l, bx, by, bw, bh); });
            if (!lit) {
                if (L == 0 && !use565) continue;
                for (int32_t y = 0; y < bh; ++y) shadeUniform(first + int64_t(y) * stride, bw, start, use565);
                continue;
            }

            for (int c = 0; c < channels; ++c)
                for (int32_t i = 0; i < BLOCK_WIDTH * bh; i += LANES) StoreLanes(light[c] + i, startLanes);
            // Each light adds its intensity to the part of the block its shape covers.
            for (const PlacedLight& pl : lights) {
                if (!overlaps(pl, bx, by, bw, bh)) continue;
                const int32_t x0 = std::max(bx, pl.left), x1 = std::min(bx + bw, pl.left + pl.shape.width);
                const int32_t y0 = std::max(by, pl.top), y1 = std::min(by + bh, pl.top + pl.shape.height);
                const int32_t n = x1 - x0;
                const ColorKernel& k = kernel[size_t(pl.color >= 0 && pl.color < 63 ? pl.color : 0)];
                for (int32_t vy = y0; vy < y1; ++vy) {
                    const int8_t* shape =
                        pl.shape.bytes + size_t(vy - pl.top) * size_t(pl.shape.width) + size_t(x0 - pl.left);
                    const size_t at = size_t(vy - by) * BLOCK_WIDTH + size_t(x0 - bx);
                    if (!colored) {
                        addShape(light[0] + at, shape, n);
                        continue;
                    }
                    for (int32_t i = 0; i < n; ++i) {
                        const uint8_t b = uint8_t(shape[i]);
                        take[0][i] = k.take[0][b];
                        take[1][i] = k.take[1][b];
                        take[2][i] = k.take[2][b];
                    }
                    for (int c = 0; c < 3; ++c) addTakes(light[c] + at, take[c], n);
                }
            }

            // Every pixel through the shade rows of its light.
            const uint16_t* green = light[colored ? 1 : 0];
            const uint16_t* blue = light[colored ? 2 : 0];
            for (int32_t y = 0; y < bh; ++y) {
                const size_t at = size_t(y) * BLOCK_WIDTH;
                shadeRow(first + int64_t(y) * stride, light[0] + at, green + at, blue + at, bw, use565);
            }
        }
    }
}

namespace {

void runPass(const KVRect& r, bool colored) {
    if (!BackBuffer::exists()) return;
    std::vector<PlacedLight> lights;
    CollectLights(colored, lights);
    ShadeRect(BackBuffer::pixels(), BackBuffer::drawBase(), BackBuffer::width(), r, CurrentBaseDarkness(), lights,
              colored, GraphicManager::getUse565());
}

}  // namespace

void DrawLightMono(const KVRect& r) { runPass(r, false); }

void DrawLightColored(const KVRect& r) { runPass(r, true); }

void DrawLight(const KVRect& r, bool colored) {
    if (colored) DrawLightColored(r);
    else DrawLightMono(r);
}

void InvalidateLight(const CObj* obj) {
    // Noted, as the walking's entry points are, so that the order of the marks can be followed.
    CallRecord::note("thelightthingie::InvalidateLight");
    if (!obj) return;
    LightShape shape;
    if (!Shape(LightIdOf(obj), shape)) return;
    int32_t x = 0, y = 0;
    LightAnchor(PositionObjectOf(obj), x, y);
    const KVRect area{x - shape.width / 2, y - shape.height / 2 - 22, x - shape.width / 2 + shape.width,
                      y - shape.height / 2 - 22 + shape.height};
    DirtyRect(&area);
}

}  // namespace thelightthingie
