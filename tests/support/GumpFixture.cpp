/*
 * Sets up the global state gump code runs on and takes it down again. Every way of making a
 * GumpWorld ends in start(), which builds the object world, sets the screen globals and starts the
 * mouse and gump managers; the destructor undoes this. The free functions add fonts and gumps to a
 * running world or find a point in a choice list.
 */
#include "support/GumpFixture.h"

#include <algorithm>

#include "app/ConfigOptions.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "support/FontFileWriter.h"
#include "support/GumpArtWriter.h"
#include "support/SampleFonts.h"
#include "support/TileDataWriter.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace kvtest {

namespace {

DataSetWriter artData(const std::vector<GumpWorld::Art>& arts) {
    DataSetWriter data;
    for (const GumpWorld::Art& a : arts) {
        // Art 0 gets 0x0421 and art 1 gets 0x0446. The mask keeps the colour within 15 bits, and a
        // result of 0 would be transparent, so it becomes 1.
        const uint16_t colour = uint16_t(0x0421 + a.art * 37) & 0x7FFF;
        AddGumpArt(data.pair("gumpidx.mul"), a.art, GumpPicture(a.width, a.height, colour ? colour : 1));
    }
    return data;
}

}  // namespace

GumpWorld::GumpWorld(const std::vector<Art>& arts, int screenWidth, int screenHeight) {
    start(artData(arts), screenWidth, screenHeight);
}

std::unique_ptr<GumpWorld> GumpWorld::over(const DataSetWriter& data) {
    // The constructor is private, which std::make_unique could not call, hence the plain new.
    std::unique_ptr<GumpWorld> world(new GumpWorld(Unstarted{}, Unstarted{}));
    world->start(data, 640, 480);
    return world;
}

std::unique_ptr<GumpWorld> GumpWorld::over(const DataSetWriter& data, const TileDataWriter& tiles) {
    std::unique_ptr<GumpWorld> world(new GumpWorld(Unstarted{}, Unstarted{}));
    world->start(data, 640, 480, tiles);
    return world;
}

void GumpWorld::start(const DataSetWriter& data, int screenWidth, int screenHeight, const TileDataWriter& tiles) {
    m_world = std::make_unique<ObjectWorld>(tiles, data);
    // The screen size has to be in place before RecreateDC below, which makes the buffers.
    GraphicManager::screenWidth = screenWidth;
    GraphicManager::screenHeight = screenHeight;
    GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
    Option(BoolOption::OffsetGumps) = 1;
    Option(BoolOption::UseToolTips) = 0;
    MouseManager::startup();
    CGumpManager::startup();
    CGumpManager::RecreateDC();
}

GumpWorld::~GumpWorld() {
    // The managers shut down while the object world still exists; it goes last. The screen values
    // are statics that outlive this object, so they are set back to 640 x 480.
    CGumpManager::shutdown();
    MouseManager::shutdown();
    GraphicManager::screenWidth = 640;
    GraphicManager::screenHeight = 480;
    GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
    m_world.reset();
}

TestGump::TestGump(int32_t px, int32_t py, int32_t w, int32_t h, uint16_t colour)
    : CGump(px, py, nullptr, nullptr, 1, w, h) {
    // The base class has set stride by now. Rows are stride pixels apart, not w, and paint()
    // indexes the same way; a negative height gives an empty bitmap.
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(h, 0)));
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), colour);
    setFrame(0, std::move(bitmap));
}

void TestGump::paint(int32_t px, int32_t py, uint16_t colour) {
    // There is no bounds check: px and py must lie inside the frame.
    frame(0)->pixels[size_t(py) * size_t(stride) + size_t(px)] = colour;
}

bool WriteSolidUnicodeFonts(const std::string& folder, const std::u16string& codes) {
    UnifontWriter uni;
    const std::vector<std::string> rows(8, std::string(5, '#'));
    for (char16_t c : codes) uni.setGlyph(c, UnicodeGlyphFromRows(rows, 0, 4));
    // Stops at the first file that fails; files written before it stay in the folder.
    for (const char* name : {"/unifont.mul", "/unifont1.mul", "/unifont2.mul"})
        if (!uni.write(folder + name)) return false;
    return true;
}

TestGump* AddGump(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
    TestGump* g = new TestGump(x, y, w, h, colour);
    g->Attach(parent);
    return g;
}

bool LoadSampleBitmapFonts() {
    const std::string bytes = SampleFontsMul();
    return !bytes.empty() && FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool ChoiceRowPoint(const CChoiceListGump& list, int row, int32_t& x, int32_t& y) {
    int w = 0, lineHeight = 0, baseline = 0;
    FontManager::CalcInfo(list.font, "Aq", &w, &lineHeight, &baseline);
    if (lineHeight <= 0) return false;
    x = list.list.left + 1;
    // One pixel into the row: with a line height of 16, row 2 gives top + 33. Whether the list has
    // such a row is not checked.
    y = list.list.top + row * lineHeight + 1;
    return true;
}

}  // namespace kvtest
