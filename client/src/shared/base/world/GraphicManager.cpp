/*
 * Holds the screen sizes, colour tables and full-screen state, and runs the steps that turn them
 * into a picture. startup fills the tables, CreateStartupGumps then brings up the back buffer, and
 * DrawFrame draws each frame into it. RecreateBackBuffer takes its size from screenWidth and
 * screenHeight, so code that changes the mode writes those two first and then asks for a new
 * buffer. CreateFullScreenSurface follows that order and rolls back when the buffer does not
 * match. The two CopyRing functions carry the finished pixels to a surface whose pitch may differ
 * from the picture's width.
 */
#include "world/GraphicManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/ByteOrder.h"
#include "app/DisplayLinks.h"
#include "app/ConfigOptions.h"
#include "app/DisplayOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/SkipDrawHandler.h"

namespace GraphicManager {

int redShift = 10;
int greenShift = 5;
int32_t screenWidth = 640;
int32_t screenHeight = 480;
int32_t gameAreaX = 0;
int32_t gameAreaY = 0;
CMapGump* pMapGump = nullptr;
int32_t DeathFadeStep = 0;
uint16_t GreyTable[GREY_TABLE_SIZE];
AnimInfo AnimInfoTable[ANIM_INFO_BODIES];
uint8_t Palette[768];

namespace {

struct State {
    int32_t gameplayWidth = 640;
    int32_t gameplayHeight = 480;
    // Grows through ensureScratch and shrinks only in shutdown, so a smaller back buffer keeps the
    // larger allocation.
    std::vector<uint8_t> scratch;
    bool fullScreen = false;
    bool surface565 = false;
};

State g;

void buildGreyTable() {
    GreyTable[0] = 0;
    for (int p = 1; p < GREY_TABLE_SIZE; ++p) {
        // The index stays below 32768, so red needs no mask.
        const int r = p >> 10, gr = (p >> 5) & 31, b = p & 31;
        // The weights add up to 800, so dividing by 100 leaves eight times the brightness and the
        // shift brings it back to 0..31. Pure red (r = 31) gives 16616 / 100 = 166, then 166 >> 3
        // = 20; white gives 248 >> 3 = 31, the largest a channel can hold.
        const int c = ((536 * r + 104 * gr + 160 * b) / 100) >> 3;
        GreyTable[p] = uint16_t((c << 10) | (c << 5) | c);
    }
}

// Reads up to capacity bytes of a data file; -1 when it cannot be opened.
long readDataFile(const char* name, uint8_t* buffer, size_t capacity) {
    std::FILE* f = FileManager::open(name, "rb");
    if (!f) return -1;
    // A short file is no error: the count read is returned and the rest of the buffer keeps what
    // it held.
    const size_t n = FileManager::read(buffer, 1, capacity, f);
    FileManager::close(f);
    return long(n);
}

void loadAnimInfo() {
    uint8_t bytes[ANIM_INFO_BODIES * 2];
    const long n = readDataFile("animinfo.mul", bytes, sizeof bytes);
    if (n < 0) {
        // Without the file every body walks with 4 frames and runs with 2.
        for (AnimInfo& a : AnimInfoTable) a = AnimInfo{4, 2};
        return;
    }
    // A count of 0 or below (a short file, or a bad byte) would stop or reverse the walking
    // animation; such entries take one frame per step.
    auto count = [&](long i) -> int8_t {
        // The array is not initialised, so the test against n must come first; it keeps bytes past
        // the end of a short file from being read.
        const int8_t v = i < n ? int8_t(bytes[i]) : int8_t(0);
        return v > 0 ? v : int8_t(1);
    };
    // Two bytes per body, walking first: body 5 takes bytes 10 and 11.
    for (int i = 0; i < ANIM_INFO_BODIES; ++i) AnimInfoTable[i] = AnimInfo{count(2L * i), count(2L * i + 1)};
}

}  // namespace

void startup() {
    KVReport::message("GraphicManager::startup: begin.\n");
    // Cleared before the read so that a missing or short file leaves zeros in the entries it does
    // not cover.
    std::memset(Palette, 0, sizeof Palette);
    readDataFile("palette.mul", Palette, sizeof Palette);
    // Desktops below 16 bits per pixel are refused at start-up, so no palette is ever needed.
    buildGreyTable();
    pMapGump = nullptr;
    loadAnimInfo();
}

// Puts back the sizes, shifts and fade step as well as the tables, because startup does not set
// them and a second start would otherwise inherit the old values.
void shutdown() {
    ReleaseDirectDraw();
    ReleaseBackBuffer();
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(g.scratch);
    g = State();
    redShift = 10;
    greenShift = 5;
    screenWidth = 640;
    screenHeight = 480;
    gameAreaX = gameAreaY = 0;
    pMapGump = nullptr;
    DeathFadeStep = 0;
    std::memset(GreyTable, 0, sizeof GreyTable);
    std::memset(AnimInfoTable, 0, sizeof AnimInfoTable);
    std::memset(Palette, 0, sizeof Palette);
}

uint16_t MakeColor(int r, int gr, int b) {
    // Each argument is cut to its low 8 bits, so 256 counts as 0 rather than spilling into the
    // next channel. MakeColor(255, 128, 8) gives 31 << 10 | 16 << 5 | 1 = 32257.
    return uint16_t((((r & 0xFF) >> 3) << redShift) | (((gr & 0xFF) >> 3) << greenShift) | ((b & 0xFF) >> 3));
}

void setUse565(bool on) {
    // The option is the only place the switch is kept; getUse565 reads it back from there.
    Option(RestartOption::Use565) = on ? 1 : 0;
    // The packing of MakeColor stays 5-5-5 either way.
    redShift = 10;
    greenShift = 5;
}

bool getUse565() { return Option(RestartOption::Use565) != 0; }

void setGameplayWindowPixelWidthAndHeight(int width, int height) {
    // Width and height must match as a pair, so 640x600 is refused too.
    if (!((width == 640 && height == 480) || (width == 800 && height == 600))) {
        // One typo in a configuration file must not stop the program: the default size is used.
        KVReport::warning("GraphicManager::setGameplayWindowPixelWidthAndHeight: Currently only supports 640x480 & 800x600.\n");
        width = 640;
        height = 480;
    }
    // Only the gameplay size changes here; screenWidth, screenHeight and the back buffer keep
    // theirs.
    g.gameplayWidth = width;
    g.gameplayHeight = height;
}

int getGameplayWindowPixelWidth() { return g.gameplayWidth; }
int getGameplayWindowPixelHeight() { return g.gameplayHeight; }
int getGameplayWindowCenterX() { return g.gameplayWidth / 2; }
int getGameplayWindowCenterY() { return g.gameplayHeight / 2; }

bool isFullScreen() { return g.fullScreen; }
bool isSurface565() { return g.surface565; }
// The pointer holds only until ensureScratch grows the buffer or shutdown frees it, so fetch it
// again after a size change.
uint8_t* scratchBuffer() { return g.scratch.empty() ? nullptr : g.scratch.data(); }
int32_t scratchBufferSize() { return int32_t(g.scratch.size()); }

namespace {

bool ensureScratch(size_t bytes) {
    if (g.scratch.size() >= bytes) return true;
    try {
        // The new block is made before the old one is given up, so a failed allocation leaves the
        // present buffer usable. The old contents are not carried over.
        std::vector<uint8_t> fresh(bytes, 0);
        g.scratch.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void setFullScreenState(bool on, bool surface565) {
    g.fullScreen = on;
    // The 5-6-5 flag can be set only together with full screen.
    g.surface565 = on && surface565;
}

}  // namespace

void TileToScreen(int32_t x, int32_t y, int32_t& screenX, int32_t& screenY) {
    // A step in x moves 22 pixels right and 22 down, a step in y 22 left and 22 down. With a map
    // width of 100 and the view at 0, cell (10, 20) lands at (1980, 680).
    screenX = (MapManager::mapWidth() + x - y) * 22 - DrawManager::viewX;
    screenY = (x + y) * 22 - DrawManager::viewY + 20;
}

void UpdateArt(const uint8_t* data, int artIndex, int length, uint32_t extra) {
    // A bad index or record from the server is dropped with a warning: a message box would
    // stop the program, and a server could send it again and again.
    if (artIndex < 0 || artIndex > 65535) {
        KVReport::warning("GraphicManager::UpdateArt: Tried to update art less than 0 or greater then 65535 (%d).\n",
                          artIndex);
        return;
    }
    DisplayLinks& links = Links();
    // Exactly -1 means an empty record, whatever data holds; other negative lengths are dropped
    // below.
    if (length == -1) {
        if (links.storeArt) links.storeArt(artIndex, nullptr, 0, extra);
    } else {
        if (!data || length < 0) {
            KVReport::warning("GraphicManager::UpdateArt: art %d has no data (length %d).\n", artIndex, length);
            return;
        }
        int64_t stored;
        // Indices below 0x4000 have a fixed size: 2000 bytes are refused, and of 3000 only the
        // first 2048 are stored.
        if (artIndex < 0x4000) {
            stored = 2048;
        } else {
            // The height is read from bytes 6 and 7, so fewer than 8 bytes cannot be examined.
            if (length < 8) {
                KVReport::warning("GraphicManager::UpdateArt: art %d is %d bytes, too short for its header.\n",
                                  artIndex, length);
                return;
            }
            const uint32_t first = ByteOrder::readLE32(data);
            const uint32_t height = ByteOrder::readLE16(data + 6);
            // Summed in 64 bits because the first field can be any 32-bit value and would wrap
            // past the length check. A first field of 1000 and a height of 50 give 1000 + 100 + 8
            // = 1108.
            stored = int64_t(first) + 2 * int64_t(height) + 8;
        }
        if (stored > length) {
            KVReport::warning("GraphicManager::UpdateArt: art %d claims %lld bytes but %d arrived; dropped.\n",
                              artIndex, static_cast<long long>(stored), length);
            return;
        }
        // The cast to int loses nothing, since stored is at most length by now. Bytes beyond
        // stored are ignored.
        if (links.storeArt) links.storeArt(artIndex, data, int(stored), extra);
    }
    // Reached only for accepted records, and after the store, so the refresh finds the new art.
    if (links.refreshArt) links.refreshArt(artIndex);
}

void DrawFrame() {
    DisplayLinks& links = Links();
    if (!links.gameConnection || !links.gameConnection()) return;
    // While the fade runs, the dirty rectangles are not drawn, so the darkening adds up in the
    // same pixels from frame to frame.
    if (DeathFadeStep != 0) {
        BackBuffer::forEachRingRun(BackBuffer::pixels(), BackBuffer::width(), BackBuffer::height(),
                                   BackBuffer::ringStart(), g.gameplayWidth, g.gameplayHeight, DarkenPixels);
        ++DeathFadeStep;
        if (DeathFadeStep == 16 && links.showDeathText) links.showDeathText();
        // Started at 1, the fade darkens on 31 frames, enough to bring a channel of 31 down to 0;
        // the text appears on the 15th. The whole screen is then marked dirty because the faded
        // picture must be replaced.
        if (DeathFadeStep > 31) {
            DeathFadeStep = 0;
            DirtyRect_FullScreen();
            if (links.sendDeathReply) links.sendDeathReply();
        }
    } else {
        DrawDirtyRects();
    }
    if (links.drawAllGumps) links.drawAllGumps(KVRect{0, 0, screenWidth, screenHeight}, 1);
    if (links.redrawInputLine) links.redrawInputLine();
}

}  // namespace GraphicManager

void CreateStartupGumps() {
    DisplayLinks& links = Links();
    // Without a creator link the pointer stays null.
    GraphicManager::pMapGump = links.createMapGump ? links.createMapGump() : nullptr;
    if (links.recreateDC) links.recreateDC();
    else RecreateBackBuffer();
    if (links.createMainMenu) links.createMainMenu();
}

namespace {

// Parses "WxH"; false for anything else.
bool parseMode(const char* text, int& w, int& h) {
    if (!text) return false;
    char tail = 0;
    // The extra %c catches trailing characters: "800x600" converts two fields and passes,
    // "800x600a" converts three and fails, "800x" only one. w and h may be written even when the
    // result is false.
    return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// A full-screen switch that cannot give the game a display tells the player so; the window
// stays as it was.
void showSurfaceFailure() {
    kvp::backend().messageBoxes().show("Failed to create primary surface.", "Note!", kvp::BoxButtons::Ok,
                                       kvp::BoxIcon::None);
}

}  // namespace

bool CreateFullScreenSurface() {
    DisplayLinks& links = Links();
    kvp::DisplayService& display = kvp::backend().display();
    const int gw = GraphicManager::getGameplayWindowPixelWidth(), gh = GraphicManager::getGameplayWindowPixelHeight();

    // The modes to try, in order: in the world the configured one, then 640 x 480; a mode
    // smaller than the gameplay window is never taken, so the gameplay size is the last resort.
    int tries[3][2];
    int count = 0;
    int w, h;
    // Outside the world the configured mode is not tried, and an unreadable setting is skipped
    // without a warning.
    if (links.inWorld && links.inWorld() && parseMode(DisplayOptions::fullScreenRes(), w, h)) {
        tries[count][0] = w;
        tries[count++][1] = h;
    }
    tries[count][0] = 640;
    tries[count++][1] = 480;
    tries[count][0] = gw;
    tries[count++][1] = gh;

    kvp::DisplayService::Mode mode;
    bool entered = false;
    for (int i = 0; i < count && !entered; ++i) {
        // With an 800x600 gameplay window the 640x480 entry is passed over here and the third
        // entry serves instead.
        if (tries[i][0] < gw || tries[i][1] < gh) continue;
        // The display reports the mode it really set, which is checked again because it may differ
        // from the one asked for.
        entered = display.enterFullScreen(tries[i][0], tries[i][1], mode) && mode.width >= gw && mode.height >= gh;
        // A mode that came out too small is left before the next try, so the failure path does not
        // stay in it.
        if (!entered && display.fullScreen()) display.leaveFullScreen();
    }
    if (!entered) {
        KVReport::warning("CreateFullScreenSurface: no display mode of at least %dx%d.\n", gw, gh);
        showSurfaceFailure();
        return false;
    }

    // Kept for the rollback below, since the new values must be in place before the buffer is
    // made.
    const int32_t oldW = GraphicManager::screenWidth, oldH = GraphicManager::screenHeight;
    const int32_t oldX = GraphicManager::gameAreaX, oldY = GraphicManager::gameAreaY;
    GraphicManager::screenWidth = mode.width;
    GraphicManager::screenHeight = mode.height;
    GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
    if (links.recreateDC) links.recreateDC();
    else RecreateBackBuffer();
    // Success is judged by the buffer's real size: RecreateBackBuffer keeps the old buffer when it
    // fails, and recreateDC's outcome is not otherwise known here.
    if (BackBuffer::width() != mode.width || BackBuffer::height() != mode.height) {
        // No back buffer of the mode's size: everything goes back as it was.
        display.leaveFullScreen();
        GraphicManager::screenWidth = oldW;
        GraphicManager::screenHeight = oldH;
        GraphicManager::gameAreaX = oldX;
        GraphicManager::gameAreaY = oldY;
        // A second rebuild is needed only if the buffer no longer has the old size.
        if (BackBuffer::width() != oldW || BackBuffer::height() != oldH) {
            if (links.recreateDC) links.recreateDC();
            else RecreateBackBuffer();
        }
        KVReport::warning("CreateFullScreenSurface: no back buffer for the %dx%d mode.\n", mode.width, mode.height);
        showSurfaceFailure();
        return false;
    }
    // Set last, so isFullScreen does not report a switch that failed.
    GraphicManager::setFullScreenState(true, mode.format == kvp::PixelFormat::RGB565);
    return true;
}

void ReleaseDirectDraw() {
    // The running test comes first so that the backend is not asked for once the platform is down.
    // The flags are cleared either way; the screen sizes are left to the caller.
    if (kvp::running() && kvp::backend().display().fullScreen()) kvp::backend().display().leaveFullScreen();
    GraphicManager::setFullScreenState(false, false);
}

const ArtRecord* GetLandArtOrDefault(int32_t landArtIndex) {
    // The mask drops bit 15 and above: 0x8005 looks up 5, while 0x4005 stays as it is and falls
    // back to index 0 unless its record is land.
    const ArtRecord* art = GetArtCacheItem(landArtIndex & 0x7FFF);
    if (art && art->isLand()) return art;
    art = GetArtCacheItem(0);
    return art && art->isLand() ? art : nullptr;
}

void DarkenPixels(uint16_t* pixels, int count) {
    if (!pixels) return;
    if (GraphicManager::getUse565()) {
        for (int i = 0; i < count; ++i) {
            const uint16_t p = pixels[i];
            // Green is taken as its upper five bits, so all three channels fade at the same pace
            // and reach 0 within 31 steps. 0xFFFF becomes 30, 30, 30, which is 0xF79E.
            uint16_t r = p >> 11, gr = (p >> 6) & 31, b = p & 31;
            if (r) --r;
            if (gr) --gr;
            if (b) --b;
            pixels[i] = uint16_t((r << 11) | (gr << 6) | b);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint16_t p = pixels[i];
        uint16_t r = (p >> 10) & 31, gr = (p >> 5) & 31, b = p & 31;
        // A channel at 0 must stay there: the unsigned value would wrap to 65535 and fill the
        // other channels.
        if (r) --r;
        if (gr) --gr;
        if (b) --b;
        pixels[i] = uint16_t((r << 10) | (gr << 5) | b);
    }
}

bool RecreateBackBuffer() {
    // Asked before create, because this decides whether a failure is fatal or the old buffer can
    // go on serving.
    const bool hadBuffer = BackBuffer::exists();
    const int32_t w = GraphicManager::screenWidth, h = GraphicManager::screenHeight;
    if (!BackBuffer::create(w, h)) {
        if (!hadBuffer) {
            KVReport::fatal("RecreateBackBuffer: cannot make a %dx%d back buffer.\n", int(w), int(h));
            return false;
        }
        // The old buffer stays, and with it the old size.
        KVReport::warning("RecreateBackBuffer: cannot make a %dx%d back buffer; keeping %dx%d.\n", int(w), int(h),
                          int(BackBuffer::width()), int(BackBuffer::height()));
        // screenWidth is also the row stride, so it has to follow the buffer that is really there.
        GraphicManager::screenWidth = BackBuffer::width();
        GraphicManager::screenHeight = BackBuffer::height();
        return false;
    }
    // Two bytes per pixel: 800x600 needs 960000 bytes. The factors are widened first so the
    // product is not formed in 32 bits.
    if (!GraphicManager::ensureScratch(size_t(w) * size_t(h) * 2)) {
        KVReport::fatal("RecreateBackBuffer: cannot make the %d byte scratch buffer.\n", int(w * h * 2));
        return false;
    }
    DirtyRectList::setFullRedraw(false);
    DirtyRect_FullScreen();
    return true;
}

void ReleaseBackBuffer() { BackBuffer::release(); }

namespace {

// Rows of the W-wide picture that the copy of a ring run covers: the pieces end at row ends.
template <class CopyRun>
void copyRing(uint16_t* surface, const uint16_t* back, int32_t dest, int32_t source, int32_t pitch, int32_t count,
              CopyRun run) {
    const int32_t W = GraphicManager::screenWidth;
    // A width of 0 would divide by zero below.
    if (!surface || !back || W <= 0 || count <= 0) return;
    int32_t done = 0;
    while (done < count) {
        const int32_t row = (dest + done) / W;
        const int32_t column = (dest + done) % W;
        // With W = 640, dest = 600 and count = 100, the first piece is 40 pixels at the end of row
        // 0 and the second 60 at the start of row 1.
        const int32_t piece = std::min(W - column, count - done);
        // Only the destination jumps by pitch, counted in pixels. The source runs straight on
        // without wrapping, so the caller must pass a run that does not cross the end of the ring.
        run(surface + (int64_t(column) + int64_t(pitch) * row), back + (int64_t(source) + done), piece);
        done += piece;
    }
}

}  // namespace

void CopyRingToSurface(uint16_t* surface, const uint16_t* backBuffer, int32_t destStart, int32_t sourceStart,
                       int32_t pitch, int32_t count) {
    copyRing(surface, backBuffer, destStart, sourceStart, pitch, count,
             [](uint16_t* to, const uint16_t* from, int32_t n) { std::memcpy(to, from, size_t(n) * 2); });
}

void CopyRingToSurface565(uint16_t* surface, const uint16_t* backBuffer, int32_t destStart, int32_t sourceStart,
                          int32_t pitch, int32_t count) {
    // Four pixels at a time as one 64-bit word (each lane's red and green move up a bit; no
    // bit crosses into the next lane), the last ones alone.
    copyRing(surface, backBuffer, destStart, sourceStart, pitch, count, [](uint16_t* to, const uint16_t* from, int32_t n) {
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t w;
            // memcpy lets the word be read at any pixel address, with no need for 8-byte
            // alignment.
            std::memcpy(&w, from + i, 8);
            // Blue stays in place and bit 15 is masked off before the shift: 0x7FFF becomes 0xFFDF
            // in each lane, the same as Widen565 gives.
            w = (w & 0x001F001F001F001Full) | ((w & 0x7FE07FE07FE07FE0ull) << 1);
            std::memcpy(to + i, &w, 8);
        }
        // A piece of 10 pixels is two words and then these last 2.
        for (; i < n; ++i) to[i] = GraphicManager::Widen565(from[i]);
    });
}
