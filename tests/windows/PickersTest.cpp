// The object picker, the string picker and the string query on the real gump manager with a
// real connection: the bytes each sends when it closes or is answered, the message of an OK
// without a choice, the query's buttons and keys, the tile names of entries without a text,
// the strip's scroll animation over every narrow picture width, and the strip's pixels in
// 5-5-5 and 5-6-5 (PNG under the work folder).
#include "windows/Pickers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/InputControls.h"
#include "net/ClientSock.h"
#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "support/TileDataWriter.h"
#include "world/GraphicManager.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

constexpr uint32_t MENU = 0x40000300;
constexpr uint16_t MENU_ID = 12;
// Item graphics 0x100 + w are solid pictures w wide and 20 high.
constexpr uint16_t NARROW_BASE = 0x100;
constexpr uint16_t WIDE = 0x200, TALL = 0x201;
constexpr int32_t WIDE_W = 30, TALL_W = 40;
constexpr uint16_t WIDE_COLOUR = 0x7C00, TALL_COLOUR = 0x03E0;

// The width sits in the low bits, from 0x0401 for width 1 to 0x0440 for width 64, so no two narrow
// pictures share a colour and none is 0.
uint16_t narrowColour(int w) { return uint16_t(0x0400 | w); }

// Every test gets its own art, tile data and bitmap fonts, and a connection whose send buffer
// serves as the record of what the windows answered.
class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::IndexedFileWriter& art = data.pair("artidx.mul");
        auto solid = [&](uint16_t graphic, int w, int h, uint16_t colour) {
            kvtest::ArtPicture p(w, h);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) p.set(xx, yy, colour);
            // Item pictures come after the 0x4000 land entries of the art index, so WIDE (0x200)
            // is stored as entry 0x4200.
            art.add(0x4000 + graphic, kvtest::encodeItemArt(p));
        };
        // Widths 1 to 64 take graphics 0x101 to 0x140, well below WIDE at 0x200, so the two groups
        // cannot overwrite each other.
        for (int w = 1; w <= 64; ++w) solid(uint16_t(NARROW_BASE + w), w, 20, narrowColour(w));
        solid(WIDE, WIDE_W, 20, WIDE_COLOUR);
        solid(TALL, TALL_W, 44, TALL_COLOUR);
        kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
        kvtest::AddGumpArt(gumps, CObjPickerGump::BACKGROUND_ART, kvtest::GumpPicture(300, 130, 0x2108));
        kvtest::AddGumpArt(gumps, CStringQueryGump::BACKGROUND_ART, kvtest::GumpPicture(360, 230, 0x2108));
        // The art number is part of the colour, so each of these control pictures can be told
        // apart in a drawn frame.
        for (int a : {5002, 5003, 1147, 1148, 1149, 1144, 1145, 1146, 5200, 5201, 5042, 5043})
            kvtest::AddGumpArt(gumps, a, kvtest::GumpPicture(20, 14, uint16_t(0x0800 + a)));
        kvtest::TileDataWriter tiles;
        kvtest::ItemTile wide;
        wide.name = "lantern";
        // The names matter only to an entry whose own text is empty; the picker then shows the
        // name found here.
        tiles.setItem(WIDE, wide);
        kvtest::ItemTile tall;
        tall.name = "ladle";
        tiles.setItem(TALL, tall);
        world = kvtest::GumpWorld::over(tiles, data);
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        // The socket is never connected. What the windows send stays in its sendBuffer, where
        // sent() picks it up.
        CApp::gameConnection = new CClientSock;
    }
    void TearDown() override {
        // The pixel form is global and the strip test ends with 5-6-5 switched on, so it goes back
        // to 5-5-5 for whichever test runs next.
        GraphicManager::setUse565(false);
        // The gumps go first, while the connection and the loaded data still exist. The connection
        // pointer is cleared after the delete so that nothing can reach the freed socket through
        // it.
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
    }

    // Returns the packets sent since the last call and empties the buffer, so each check sees only
    // its own packets. It reads through CApp::gameConnection, which must not be null at that
    // moment.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    // The position counts from 1, so the second entry answers with 2. Position 0, with graphic and
    // hue 0 as well, is the answer of a cancelled menu.
    static Bytes menuResponse(uint16_t position, uint16_t graphic, uint16_t hue) {
        return PacketWriter(0x7D).u32(MENU).u16(MENU_ID).u16(position).u16(graphic).u16(hue).finish();
    }
    // The length field counts the closing zero byte: "Rowan" goes out with length 6 and an empty
    // text with length 1.
    static Bytes textReply(uint32_t serial, uint16_t id, uint8_t button, const std::string& text) {
        return PacketWriter(0xAC)
            .u32(serial)
            .u16(id)
            .u8(button)
            .u16(uint16_t(text.size() + 1))
            .raw(text.data(), text.size())
            .u8(0)
            .finish();
    }
    // The entry count is taken from graphics alone, so hues and texts need at least as many
    // elements. The position (10, 10) does not enter the mouse points of the tests, which are
    // relative to the window.
    static CObjPickerGump* picker(const std::vector<uint16_t>& graphics, const std::vector<uint16_t>& hues,
                                  const std::vector<std::string>& texts) {
        auto* p = new CObjPickerGump(10, 10, "Pick", MENU, MENU_ID, int32_t(graphics.size()), graphics, hues, texts);
        p->Attach(nullptr);
        return p;
    }
    // Looks at the direct children only, in sibling order. Tests index into the result or compare
    // it as a list, so a change in the order of attachment shows up there.
    template <class T>
    static std::vector<T*> children(CGump* g) {
        std::vector<T*> out;
        for (CGump* c = g->firstChild; c; c = c->next)
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Either press may close the window, so the release is sent only while it is open. The gump
    // object must stay readable after it closes, because IsOpen is asked then.
    static void doubleClick(CGump* g, int32_t px, int32_t py) {
        for (int i = 0; i < 2; ++i) {
            g->HandleLButtonDown(px, py);
            if (g->IsOpen()) g->HandleLButtonUp(px, py);
        }
    }
    static void click(CGump* g) {
        g->HandleLButtonDown(1, 1);
        if (g->IsOpen()) g->HandleLButtonUp(1, 1);
    }

    std::unique_ptr<kvtest::GumpWorld> world;
};

constexpr int32_t STRIP_Y = 60;
// A point on the second entry of a strip of a WIDE and a TALL picture.
constexpr int32_t SECOND_X = CObjPickerGump::STRIP_LEFT + WIDE_W + 5;

TEST_F(PickersTest, TheObjectPickerAnswersWhenItCloses) {
    struct Case {
        const char* what;
        bool connected;
        bool doubleClick;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"a double click on the second entry", true, true, {menuResponse(2, TALL, 0x21)}},
        {"a right click", true, false, {menuResponse(0, 0, 0)}},
        {"no connection", false, true, {}},
    };
    for (const Case& c : cases) {
        // The pointer is kept aside so that the case without a connection can put null in its
        // place; the socket itself stays alive for the next case.
        CClientSock* connection = CApp::gameConnection;
        if (!c.connected) CApp::gameConnection = nullptr;
        CObjPickerGump* p = picker({WIDE, TALL}, {0, 0x21}, {"one", "two"});
        if (c.doubleClick) {
            doubleClick(p, SECOND_X, STRIP_Y);
        } else {
            p->HandleRButtonUp(SECOND_X, STRIP_Y);
        }
        EXPECT_FALSE(p->IsOpen()) << c.what;
        // This has to come before sent(), which reads the buffer through the global pointer. In
        // the case without a connection the buffer must then turn out empty.
        CApp::gameConnection = connection;
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
}

TEST_F(PickersTest, EntriesWithoutATextShowTheirTileName) {
    CObjPickerGump* p = picker({WIDE, TALL}, {0, 0}, {"", "soup"});
    auto* line = dynamic_cast<CInputControlGump*>(p->textLine.get());
    ASSERT_NE(line, nullptr);
    // Two pixels into the strip is the first entry. Its text is empty, so the tile name "lantern"
    // takes its place, while the second entry keeps its own "soup" although its tile is called
    // "ladle".
    p->HandleMouseMove(CObjPickerGump::STRIP_LEFT + 2, STRIP_Y);
    EXPECT_EQ(p->hovered, 0);
    EXPECT_STREQ(line->GetText(), "lantern");
    p->HandleMouseMove(SECOND_X, STRIP_Y);
    EXPECT_STREQ(line->GetText(), "soup");
    // Same column as the first entry but 3 pixels below the strip: leaving it must clear both the
    // hovered index and the line of text.
    p->HandleMouseMove(CObjPickerGump::STRIP_LEFT + 2, CObjPickerGump::STRIP_BOTTOM + 3);
    EXPECT_EQ(p->hovered, -1);
    EXPECT_STREQ(line->GetText(), "");
    p->Close();

    // An entry without a picture takes 44 pixels of the walk.
    CObjPickerGump* gap = picker({0x300, WIDE}, {0, 0}, {"none", "lamp"});
    // Offset 43 is the last column of the 44 that the missing picture takes (0 to 43), so it still
    // belongs to entry 0. Offset 45 is already in the lamp's picture.
    gap->HandleMouseMove(CObjPickerGump::STRIP_LEFT + 43, STRIP_Y);
    EXPECT_EQ(gap->hovered, 0);
    gap->HandleMouseMove(CObjPickerGump::STRIP_LEFT + 45, STRIP_Y);
    EXPECT_EQ(gap->hovered, 1);
}

TEST_F(PickersTest, TheAnimationEndsOnTheNextEntryForEveryNarrowWidth) {
    // The scroll distance depends on the picture's width, so every width from 1 to 64 is run to
    // catch one whose steps miss the end or run past it.
    for (int w = 1; w <= 64; ++w) {
        const uint16_t g = uint16_t(NARROW_BASE + w);
        CObjPickerGump* p = picker({g, g, g}, {0, 0, 0}, {"a", "b", "c"});
        // The first entry is already at the left edge, so this call must not start an animation.
        p->ScrollLeft();
        EXPECT_EQ(p->animating, 0) << "no entry before the first, width " << w;
        // With three entries firstShown can go from 0 to 1 and then to 2, the last one. Each round
        // scrolls by exactly one entry.
        for (int expected = 1; expected <= 2; ++expected) {
            p->ScrollRight();
            ASSERT_EQ(p->animating, 1) << w;
            // A second press during the animation must be ignored. If it were counted, firstShown
            // would end two entries further on.
            p->ScrollRight();
            int frames = 0;
            // The limit of 200 frames turns an animation that never ends into a failed check
            // instead of a test that hangs.
            while (p->animating && frames < 200) {
                p->Update();
                ++frames;
            }
            EXPECT_EQ(p->animating, 0) << "width " << w << " ends its animation";
            EXPECT_EQ(p->firstShown, expected) << "width " << w << ": one entry on, not two";
        }
        p->ScrollRight();
        EXPECT_EQ(p->animating, 0) << "the last entry stops the right arrow, width " << w;
        // From the last entry one step back leads to index 1, which also shows that the refused
        // ScrollRight left no state behind that blocks the left arrow.
        p->ScrollLeft();
        int frames = 0;
        while (p->animating && frames < 200) {
            p->Update();
            ++frames;
        }
        EXPECT_EQ(p->animating, 0) << "width " << w << " ends its leftward animation";
        EXPECT_EQ(p->firstShown, 1);
        p->Close();
        // Drops whatever closing the picker put into the buffer, so it does not pile up over the
        // 64 widths.
        sent();
    }
}

TEST_F(PickersTest, TheStripDrawsItsPicturesInBothPixelForms) {
    for (bool wide565 : {false, true}) {
        // The form is chosen before the picker is made, so that all it draws is in that form.
        GraphicManager::setUse565(wide565);
        CObjPickerGump* p = picker({WIDE, TALL}, {0, 0}, {"one", "two"});
        const Bitmap16* b = p->frame(0);
        ASSERT_NE(b, nullptr);
        // Rows lie one after another without padding, so a pixel is found at py * width + px. The
        // bounds are not checked; the points must lie inside the frame.
        auto at = [&](int32_t px, int32_t py) { return b->pixels[size_t(py) * b->width + size_t(px)]; };
        // The colour constants are 5-5-5 values. In the second round they are widened, so one set
        // of expectations serves both forms.
        auto form = [&](uint16_t c) { return wide565 ? GraphicManager::Widen565(c) : c; };
        const int32_t stripMiddle = (CObjPickerGump::STRIP_TOP + CObjPickerGump::STRIP_BOTTOM) / 2;
        EXPECT_EQ(at(CObjPickerGump::STRIP_LEFT + 3, stripMiddle), form(WIDE_COLOUR)) << "centred in the strip";
        // WIDE is only 20 pixels high and centred, so the strip's second row is still background
        // above it. TALL, at 44, covers the same row in its own column.
        EXPECT_EQ(at(CObjPickerGump::STRIP_LEFT + 3, CObjPickerGump::STRIP_TOP + 1),
                  form(GraphicManager::MakeColor(8, 8, 8)))
            << "the lower picture leaves the strip's top dark";
        EXPECT_EQ(at(SECOND_X, CObjPickerGump::STRIP_TOP + 1), form(TALL_COLOUR));
        // 73 pixels in is 3 past the end of both pictures (30 + 40), where the strip has to stay
        // background.
        EXPECT_EQ(at(CObjPickerGump::STRIP_LEFT + WIDE_W + TALL_W + 3, stripMiddle),
                  form(GraphicManager::MakeColor(8, 8, 8)));
        kvtest::writeReviewPng555(wide565 ? "picker_strip_565.png" : "picker_strip_555.png", b->data(), b->width,
                                  b->height, b->width);
        p->Close();
        sent();
    }
}

TEST_F(PickersTest, TheStringPickerWantsAChoiceAndSendsIt) {
    auto* p = new CStringPickerGump("Where to?", MENU, MENU_ID, 3, {7, 8, 9}, {"north", "east", "west"});
    p->Attach(nullptr);
    // The test makes the picker the waiting gump itself, so that the end of the test can show that
    // answering releases it.
    CGumpManager::waitingGump = p;
    EXPECT_EQ(p->width, 400);
    EXPECT_EQ(p->x, (GraphicManager::screenWidth - 400) / 2);
    std::vector<CToggleControlGump*> toggles = children<CToggleControlGump>(p);
    ASSERT_EQ(toggles.size(), 3u);
    // With no toggle checked, nothing may be sent. The picker stays open and a message box takes
    // its place as the waiting gump.
    p->SendChoice();
    EXPECT_TRUE(p->IsOpen()) << "no choice keeps the window";
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Must choose one to continue.");
    EXPECT_TRUE(sent().empty());
    // waitingGump is the message box here, not the picker. After it closes, the picker is put back
    // so that the last waitingGump check is about the picker.
    CGumpManager::waitingGump->Close();
    CGumpManager::waitingGump = p;

    click(toggles[2]);  // toggles are attached at the front: [2] is the first entry's
    // This is the second entry, "east". Checking it must clear the first one, so the answer
    // carries position 2 and graphic 8.
    click(toggles[1]);
    EXPECT_EQ(toggles[2]->checked, 0) << "one radio at a time";
    EXPECT_EQ(toggles[1]->checked, 1);
    p->SendChoice();
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(sent(), std::vector<Bytes>{menuResponse(2, 8, 0)});
    EXPECT_FALSE(CGumpManager::waitingGump) << "no longer the modal box";

    auto* cancelled = new CStringPickerGump("Where to?", MENU, MENU_ID, 2, {7, 8}, {"north", "east"});
    cancelled->Attach(nullptr);
    // A right click closes the picker without a choice and, unlike an early OK, does answer: with
    // position 0.
    cancelled->HandleRButtonUp(5, 5);
    EXPECT_FALSE(cancelled->IsOpen());
    EXPECT_EQ(sent(), std::vector<Bytes>{menuResponse(0, 0, 0)});
}

TEST_F(PickersTest, TheStringQueryAnswersWithItsText) {
    struct Case {
        const char* what;
        int32_t cancel, style;
        std::string typed;
        bool escape;
        // The x positions of the buttons in sibling order, so both their number and their order
        // are compared. Two buttons mean that cancelling is possible, one means OK alone.
        std::vector<int32_t> buttonXs;
        // An empty list has a second meaning: the query did not answer and must still be open.
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"a text, Enter", 1, 1, "Rowan", false, {204, 117}, {textReply(0x40000500, 3, 1, "Rowan")}},
        {"a number goes as decimal text", 1, 2, "17", false, {204, 117}, {textReply(0x40000500, 3, 1, "17")}},
        {"Escape cancels with the cancel bit", 1, 1, "Ro", true, {204, 117}, {textReply(0x40000500, 3, 0, "Ro")}},
        {"without the cancel bit only a centred OK, Escape ignored", 0, 1, "Ro", true, {161}, {}},
        {"no entry for another style", 0, 0, "", false, {161}, {textReply(0x40000500, 3, 1, "")}},
    };
    for (const Case& c : cases) {
        auto* q = new CStringQueryGump(0x40000500, 3, "Name?", c.cancel, c.style, 20, "Your name");
        q->Attach(nullptr);
        // The server waits for a reply, so the window refuses the ordinary way of closing and ends
        // through its buttons or keys.
        EXPECT_FALSE(q->IsClosable());
        // Here the query has made itself the waiting gump; unlike in the string picker test,
        // nothing assigns it.
        EXPECT_TRUE(CGumpManager::waitingGump.is(q)) << c.what;
        std::vector<int32_t> xs;
        for (CButtonGump* b : children<CButtonGump>(q)) xs.push_back(b->x);
        EXPECT_EQ(xs, c.buttonXs) << c.what;
        auto* field = dynamic_cast<CInputControlGump*>(q->entry.get());
        // Styles 1 and 2 have an entry field. Any other style has none, and then the reply's text
        // is empty.
        EXPECT_EQ(field != nullptr, c.style == 1 || c.style == 2) << c.what;
        if (field) {
            EXPECT_TRUE(CGumpManager::inputFocusGump.is(field)) << c.what;
            // The keys go to the field, not to the window, so this also covers the way Enter (13)
            // and Escape (27) travel from the field to the query.
            for (char ch : c.typed) field->HandleKey(uint8_t(ch));
            field->HandleKey(c.escape ? 27 : 13);
        } else {
            // Without a field nothing holds the typed text, so Enter is given to the window
            // directly and the reply is an empty text with button 1.
            q->HandleEnter();
        }
        EXPECT_EQ(sent(), c.expected) << c.what;
        EXPECT_EQ(q->IsOpen(), c.expected.empty()) << c.what;
        // Only the case with the ignored Escape gets here with an open window. It has to go before
        // the next case, whose query must become the waiting gump.
        if (q->IsOpen()) q->Close();
        EXPECT_FALSE(CGumpManager::waitingGump) << c.what;
    }
}

}  // namespace
