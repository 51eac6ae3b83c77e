/*
 * Renders the land, statics and multis around the view centre, one colour per map cell, and shows
 * them turned by 45 degrees inside the frame art. Render fills m_picture, with m_heights deciding
 * which object lies on top, shades the result and hands over to Compose. Compose draws the art,
 * puts picture cells where it has marker pixels and starts the blinking centre. Update renders
 * again on request or when the interval has passed. The colour table has to be loaded before the
 * first Render.
 */
#include "windows/RadarGump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ByteOrder.h"
#include "app/DefTables.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/LightLevels.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

constexpr int32_t STATIC_RECORD_SIZE = 7;
constexpr int32_t LAND_LIMIT = 0x3FFF;
// The colour table holds the land ids first, up to 0x3FFF, and the statics from here on: static 5
// has its colour at 0x4005.
constexpr int32_t STATIC_BASE = 0x4000;
// A static's hue above this counts as none.
constexpr int32_t STATIC_HUE_LIMIT = 1024;

// The art table's translation of a key, or the key itself without a table.
int32_t translate(int32_t key) {
    const DefTable* art = DefTables::Get(DefTables::ART);
    return art ? art->Translate(key, 0) : key;
}

// The hued colour of a table colour: the hue's ramp colour at the colour's grey level.
uint16_t hued(uint16_t colour, int32_t hue) {
    const HueEntry* entry = HueManager::GetHue(hue);
    if (!entry) return colour;
    // The mean of three 5-bit channels stays within 0 to 31, so it can index the ramp: pure red
    // (31, 0, 0) gives 10, white gives 31.
    const int32_t grey = (((colour >> 10) & 31) + ((colour >> 5) & 31) + (colour & 31)) / 3;
    return entry->colors[grey];
}

}  // namespace

// The same near-black in both pixel formats: 1 in each 5-bit channel, or 2 in the 6-bit green.
// Compose treats art pixels of this value as openings for the map.
uint16_t CRadarGump::MarkerColour() { return GraphicManager::getUse565() ? 0x0841 : 0x0421; }

uint16_t CRadarGump::WhiteColour() { return GraphicManager::getUse565() ? 0xFFFF : 0x7FFF; }

CRadarGump::CRadarGump(int32_t art) : CGump(), m_frameArt(art) {
    nameTag = "radar gump";
    artId = art;
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    width = stride = std::max(w, 0);
    height = std::max(h, 0);
    minimisedWidth = MINIMISED_WIDTH;
    minimisedHeight = MINIMISED_HEIGHT;
    // Half the frame's size is enough, because Compose spreads each picture row over two diagonals
    // of the frame.
    m_rw = width / 2;
    m_rh = height / 2;
    m_picture.assign(size_t(m_rw) * size_t(m_rh), 0);
    m_heights.assign(m_picture.size(), 0);
    allocateFrames(2);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
    auto small = std::make_unique<Bitmap16>(uint16_t(MINIMISED_WIDTH), uint16_t(MINIMISED_HEIGHT));
    std::fill(small->pixels.begin(), small->pixels.end(), MINIMISED_FILL);
    setFrame(1, std::move(small));
    CGumpManager::radarGump = this;
    loadColours();
    Render();
}

CRadarGump::~CRadarGump() = default;

void CRadarGump::CloseSteps() {
    // The registration is cleared only if it still names this window, so closing an old radar does
    // not remove a newer one.
    if (CGumpManager::radarGump.is(this)) CGumpManager::radarGump.reset();
    CGump::CloseSteps();
}

// The table as the file holds it; entries the file does not reach (all of them without the
// file) are grey, so that the land still shows its shape.
void CRadarGump::loadColours() {
    m_colours.assign(COLOUR_COUNT, MISSING_TABLE_GREY);
    std::FILE* file = FileManager::open("radarcol.mul", "rb");
    if (!file) {
        KVReport::warning("CRadarGump::CRadarGump: cannot open file '%s'.\n", "radarcol.mul");
        return;
    }
    std::vector<uint8_t> bytes(size_t(COLOUR_COUNT) * 2);
    const size_t got = FileManager::read(bytes.data(), 1, bytes.size(), file);
    FileManager::close(file);
    // Stops before an unpaired last byte: 5 bytes read fill entries 0 and 1, and the rest keep the
    // grey set above.
    for (size_t i = 0; i + 1 < got; i += 2) m_colours[i / 2] = ByteOrder::readLE16(bytes.data() + i);
    if (got < bytes.size())
        KVReport::warning("CRadarGump::CRadarGump: 'radarcol.mul' holds %zu of %zu colours; the rest are grey.\n",
                          got / 2, bytes.size() / 2);
}

void CRadarGump::drawObject(int32_t left, int32_t top, int32_t wx, int32_t wy, int32_t z, int32_t g, int32_t hue) {
    const int32_t j = wx - left, i = wy - top;
    if (j < 0 || i < 0 || j >= m_rw || i >= m_rh) return;
    // The colour index 0x4000 + id passes the table for ids from 0xC000 up: those are not drawn.
    const int32_t key = STATIC_BASE + g;
    if (g < 0 || key >= COLOUR_COUNT) return;
    const int32_t index = translate(key);
    // The translation can lead outside the table, so the index is checked again before use.
    if (index < 0 || index >= COLOUR_COUNT) return;
    const size_t at = size_t(i) * size_t(m_rw) + size_t(j);
    // Shifts z from -128..127 to 0..255, the range of the height buffer.
    const int32_t h = z + 128;
    // Only something lower is hidden. At equal height the later one wins, so a static at z 0
    // covers land at z 0 (both 128).
    if (h < m_heights[at]) return;
    m_heights[at] = uint8_t(std::clamp(h, 0, 255));
    const uint16_t colour = m_colours[size_t(index)];
    m_picture[at] = hue ? hued(colour, hue) : colour;
}

void CRadarGump::Render() {
    m_renderRequested = false;
    ++m_renders;
    std::fill(m_picture.begin(), m_picture.end(), 0);
    std::fill(m_heights.begin(), m_heights.end(), 0);
    const uint16_t marker = MarkerColour();
    const int32_t cx = MapManager::viewCenterX(), cy = MapManager::viewCenterY();
    const int32_t left = cx - m_rw / 2, top = cy - m_rh / 2;
    const int32_t WW = MapManager::wrapWidth(), WH = MapManager::wrapHeight();
    const int32_t FW = MapManager::mapWidth(), FH = MapManager::mapHeight();
    const int32_t blocksDown = FH / 8;
    // A centre at or past the wrap width lies in the part of the map that does not wrap. There,
    // cells outside that part are marked; otherwise they are carried round to the other edge, so X
    // = -3 with a wrap width of 5120 becomes 5117.
    const bool beyond = cx >= WW;
    const DefTable* art = DefTables::Get(DefTables::ART);
    // 1-2: the land.
    for (int32_t i = 0; i < m_rh; ++i) {
        for (int32_t j = 0; j < m_rw; ++j) {
            int32_t X = left + j, Y = top + i;
            const size_t at = size_t(i) * size_t(m_rw) + size_t(j);
            if (!beyond) {
                if (X < 0) X += WW;
                else if (X >= WW) X -= WW;
                if (Y < 0) Y += WH;
                else if (Y >= WH) Y -= WH;
            }
            const bool outside = beyond ? (X < WW || X >= FW || Y < 0 || Y >= FH) : (X < 0 || X >= WW || Y < 0 || Y >= WH);
            if (outside) {
                m_picture[at] = marker;
                m_heights[at] = 128;
                continue;
            }
            // Blocks of 8 by 8 cells are numbered down each column first. With 512 blocks down,
            // cell (1000, 2000) is in block 125 * 512 + 250 = 64250.
            const uint8_t* block = MapManager::GetMapBlock((X / 8) * blocksDown + Y / 8);
            // A 4-byte header is followed by 64 cells of 3 bytes, row by row: a 16-bit id, then a
            // signed z. The last cell starts at 4 + 3 * 63 = 193.
            const uint8_t* cell = block + 4 + 3 * ((Y % 8) * 8 + X % 8);
            int32_t id = ByteOrder::readLE16(cell);
            if (art && art->Find(id)) id = art->Translate(id, 0);
            m_heights[at] = uint8_t(int8_t(cell[2]) + 128);
            // The translated id may have left the land range, so it is tested before it indexes
            // the table.
            m_picture[at] = (id > LAND_LIMIT || id == 2 || id < 0) ? marker : m_colours[size_t(id)];
        }
    }
    // 3: the statics of the blocks under the picture, on the radar's side of the wrap.
    const int32_t lastColumn = FW / 8 - 1, lastRow = blocksDown - 1;
    const int32_t bx0 = std::max(0, left / 8), by0 = std::max(0, top / 8);
    const int32_t bx1 = std::min(lastColumn, left / 8 + m_rw / 8), by1 = std::min(lastRow, top / 8 + m_rh / 8);
    for (int32_t bx = bx0; bx <= bx1; ++bx) {
        if ((bx * 8 >= WW) != beyond) continue;
        for (int32_t by = by0; by <= by1; ++by) {
            int32_t size = 0, extra = 0;
            const uint8_t* records = MapManager::GetStaticsBlock(bx * blocksDown + by, &size, &extra);
            if (!records) continue;
            // An incomplete record at the end is skipped: 20 bytes hold the records at 0 and 7,
            // since 14 + 7 passes the size.
            for (int32_t n = 0; n + STATIC_RECORD_SIZE <= size; n += STATIC_RECORD_SIZE) {
                // The record holds the graphic in bytes 0 and 1, the cell within the block in 2
                // and 3, the signed z in 4 and the hue in 5 and 6.
                const uint8_t* r = records + n;
                const int32_t g = ByteOrder::readLE16(r);
                int32_t hue = ByteOrder::readLE16(r + 5);
                if (hue > STATIC_HUE_LIMIT) hue = 0;
                drawObject(left, top, bx * 8 + r[2], by * 8 + r[3], int8_t(r[4]), g, hue);
            }
        }
    }
    // 4: the components of the multis in the world.
    if (CObjectManager::isStarted())
        for (CObj* o = CObjectManager::Lists().multi.head; o; o = o->multiLinks.next)
            drawObject(left, top, o->x, o->y, o->z, o->graphic, o->hue);
    // 5: white replaced, the shading, the lowest bit set.
    int32_t level = int32_t(GlobalLightLevel) - thelightthingie::PersonalLightLevel();
    const CPlayerMobile* player = CObjectManager::isStarted() ? CObjectManager::Player() : nullptr;
    if (level < 0 || (player && player->IsGhost())) level = 0;
    // The shade table is read as rows of 32 entries, one row per level, so 31 is the last level
    // allowed; level 5 starts at entry 160.
    level = std::min(level, 31);
    const bool wide = GraphicManager::getUse565();
    const uint16_t white = GraphicManager::MakeColor(243, 243, 243);
    const uint8_t* shade = ShadeTable + level * 32;
    for (uint16_t& p : m_picture) {
        const uint16_t c = p == 0x7FFF ? white : p;
        const uint32_t r = shade[(c >> 10) & 31], g = shade[(c >> 5) & 31], b = shade[c & 31];
        // The lowest bit keeps a shaded pixel from being 0, the value BlinkCentre uses for nothing
        // saved.
        p = uint16_t((wide ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b)) | 1);
    }
    // 6.
    m_lastRender = kvp::backend().clock().tickCount();
    Compose();
}

void CRadarGump::Compose() {
    // The frame is drawn anew, so a centre pixel saved from the old one must not be put back.
    m_blinkSaved = 0;
    Bitmap16* d = frame(0);
    if (!d) return;
    std::fill(d->pixels.begin(), d->pixels.end(), 0);
    DrawGumpArt(CopySpan, m_frameArt, 0, 0, d->data(), width, height);
    const uint16_t marker = MarkerColour();
    // Each pass walks one diagonal down to the right; passes start in turn one row lower or one
    // column further left, and the picture row changes on every second pass. In a frame 200 wide,
    // picture row 0 starts at (100, 1) and again at (100, 2), row 1 at (99, 2).
    int32_t c = width / 2 - 1, row = 0, r = 0;
    for (int32_t s = 0; s < height && r < m_rh; ++s) {
        for (int32_t x = 1; x < m_rw; ++x) {
            const int32_t px = c + x, py = row + x;
            if (px < 0 || py < 0 || px >= width || py >= height) break;
            uint16_t& target = d->pixels[size_t(py) * size_t(width) + size_t(px)];
            // Only marker pixels are replaced, so the art's border stays. The diagonals do not
            // overlap, so no pixel is filled twice.
            if (target == marker) target = m_picture[size_t(r) * size_t(m_rw) + size_t(x)];
        }
        if ((s + 1) % 2 == 1) {
            ++row;
        } else {
            --c;
            ++r;
        }
    }
    // Any value of 4 or more passes the threshold in BlinkCentre, so the centre turns white at
    // once.
    m_blinkCounter = 100;
    BlinkCentre();
}

void CRadarGump::BlinkCentre() {
    Bitmap16* d = frame(0);
    if (!d || width <= 0 || height <= 0) return;
    if (++m_blinkCounter < 5) return;
    m_blinkCounter = 0;
    uint16_t& centre = d->pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)];
    // A saved value of 0 means that the centre shows its own colour; otherwise it is white now and
    // the saved colour goes back. The two alternate on every fifth call.
    if (m_blinkSaved == 0) {
        m_blinkSaved = centre;
        centre = WhiteColour();
    } else {
        centre = m_blinkSaved;
        m_blinkSaved = 0;
    }
}

void CRadarGump::Update() {
    const uint32_t now = kvp::backend().clock().tickCount();
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (m_renderRequested || now - m_lastRender >= RENDER_INTERVAL_MS) Render();
}

void CRadarGump::HandleLButtonUp(int32_t px, int32_t py) { DragButtonUp(px, py); }

void CRadarGump::HandleMouseDrag(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    // The window follows the pointer from the first pixel; going more than 4 pixels from the grab
    // point only turns the click into a drag.
    if (buttonHeld && clickState != 0 && (std::abs(px - grabX) > 4 || std::abs(py - grabY) > 4)) {
        moved = 1;
        clickState = 0;
    }
    if (!buttonHeld) return;
    MoveBy(px - grabX, py - grabY, 0);
    // At least KEEP_ON_SCREEN pixels of the radar stay on the screen each way.
    const int32_t W = GraphicManager::screenWidth, H = GraphicManager::screenHeight;
    const int32_t w = minimised ? minimisedWidth : width, h = minimised ? minimisedHeight : height;
    // For example, on a screen 800 wide, a radar 200 wide with 20 pixels to keep has its x held
    // between -180 and 780.
    x = std::max(std::min(x, W - KEEP_ON_SCREEN), KEEP_ON_SCREEN - w);
    y = std::max(std::min(y, H - KEEP_ON_SCREEN), KEEP_ON_SCREEN - h);
}
