// The item property popup over a fixture unicode font (solid glyphs) and language texts of the
// test's own: the summary and the colours of both views, the raw text, the property limit, the
// expand button with the expiry, the lifetime, the newer popup replacing the older, the popup
// of a contained item, the right click, the drag, and probes of both drawn views.
#include "windows/ItemPropGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/hue.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Headless.h"
#include "src/LanguageManager.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

// Builds popups for dynamic objects in a small gump world and checks what they computed: text
// runs, size, position, lifetime and drawn pixels. The fixture writes the language texts, fonts
// and one hue entry first, because a popup looks its title, labels and colours up there.
// Properties and raw text go in through AddProperty and SetText, then Build lays out the compact
// view as frame 0 and the list as frame 1. From there the button press, mouse handlers,
// UpdateBarks and RedrawBarks of CGumpManager drive it. Options, the pixel format and the managers
// are global, so TearDown puts them back after every test.
constexpr uint32_t TITLE = 1017000;
constexpr uint16_t TITLE_COLOUR = 0x5294;

// Widens byte by byte, which is right for ASCII only; the texts used here are all ASCII.
std::u16string u(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Holds the gump world and the objects of one test. Popups are not held here: they live in
// CGumpManager's list, and a newer popup of the same object takes the older one away.
class ItemPropGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame pieces 9270 to 9278 are 12 x 12, which is why the bottom edge is later
        // compared with row 11 of its art.
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {5032, 10, 10}, {9270, 12, 12}, {9271, 12, 12}, {9272, 12, 12}, {9273, 12, 12}, {9274, 12, 12},
            {9275, 12, 12}, {9276, 12, 12}, {9277, 12, 12}, {9278, 12, 12}});
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        // With the view at 0 the expected popup positions follow from the object's bounds alone.
        DrawManager::viewX = DrawManager::viewY = 0;
        // The messages of the numbers 1017000 to 1017382: the title and a label for each.
        kvtest::LanguageSectionContent texts;
        texts.name = "cliloc17";
        // The index in a section is the message number less the section's base: 1017000 is string
        // 0 of cliloc17, 1017319 is string 319, and 1050045 is string 45 of cliloc50. The 400
        // strings cover the highest index used, 382.
        texts.strings.assign(400, u"");
        texts.strings[0] = u"a sword";
        // The label spells its own index, so a row that fetched the wrong message shows which one
        // it took.
        for (int i = 319; i <= 382; ++i) texts.strings[size_t(i)] = u"p" + u(std::to_string(i));
        ASSERT_TRUE(kvtest::writeFile(world->hd() + "/cliloc17.enu", kvtest::writeLanguageSection(texts)));
        kvtest::LanguageSectionContent other;
        other.name = "cliloc50";
        other.strings.assign(50, u"");
        other.strings[45] = u"other";
        ASSERT_TRUE(kvtest::writeFile(world->hd() + "/cliloc50.enu", kvtest::writeLanguageSection(other)));
        LanguageManager::startup();
        // Characters absent from this list have no solid glyph, so a new text in a test may need
        // its characters added here. The ^ of the colour codes is in it too.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(
            world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789[]/:+^ "));
        LoadUnicodeFont();
        // Hue numbers count from 1 while the table counts from 0, hence the -1: hue 1153 is entry
        // 1152. The title takes its colour from entry 30 of that hue.
        HueManager::Table()[CItemPropGump::TITLE_HUE - 1].colors[30] = TITLE_COLOUR;
        // The modifier is a percentage: 100 gives a popup its full lifetime of 4000, 50 gives
        // 2000.
        Option(IntOption::BarkTimeModifier) = 100;
    }
    void TearDown() override {
        // Contents before their container.
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) (*o)->Release();
        // The tests change these options and the 5-6-5 switch, and both are global; left changed
        // they would alter the lifetimes and colours of whichever test runs next.
        Option(BoolOption::ScaleBarkTimes) = 1;
        Option(IntOption::BarkTimeModifier) = 100;
        GraphicManager::setUse565(false);
        CGumpManager::shutdown();
        LanguageManager::shutdown();
        UnloadUnicodeFonts();
        HueManager::shutdown();
        // The world goes last, after the gumps, texts, fonts and hues that were set up from its
        // folder are shut down.
        world.reset();
    }
    // Makes an object with bounds 40 x 40 centred on cx. With the defaults these are 280 to 320
    // across and 200 to 240 down, the numbers behind the positions expected below. TearDown
    // releases the object, so a test must not.
    CItemObj* item(uint32_t serial, int32_t cx = 300, int32_t top = 200) {
        CItemObj* o = NewDynamicObj(serial, 100, 0);
        o->setBounds(KVRect{cx - 20, top, cx + 20, top + 40});
        objects.push_back(o);
        return o;
    }
    // A built popup of the object with the properties (and a raw text when given).
    static CItemPropGump* popup(CObj* o, const std::vector<CItemPropGump::Property>& props,
                                const char* raw = nullptr) {
        // The order matters: the runs and both frames are made by Build, so properties and raw
        // text have to be in place before it.
        auto* p = new CItemPropGump(TITLE, nullptr, o);
        for (const auto& q : props) p->AddProperty(q.number, q.value);
        if (raw) p->SetText(raw, int32_t(std::char_traits<char>::length(raw)));
        p->Build();
        return p;
    }
    // Walks the manager's list and leaves out closed popups, since a closed gump may still be
    // linked there.
    static std::vector<CItemPropGump*> popups() {
        std::vector<CItemPropGump*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsItemPropGump() && g->IsOpen()) out.push_back(static_cast<CItemPropGump*>(g));
        return out;
    }
    // Rows follow each other without padding, so pixel (20, 14) of a bitmap 100 wide is element
    // 1420. There is no range check; callers stay inside the bitmap.
    static uint16_t at(const Bitmap16* b, int32_t px, int32_t py) { return b->pixels[size_t(py) * b->width + size_t(px)]; }
    std::unique_ptr<kvtest::GumpWorld> world;
    // In order of creation. A container has to be pushed before its contents, because TearDown
    // releases from the back.
    std::vector<CObj*> objects;
};

// The summary's places are fixed by number, not by the order of adding: 1017323, 1017320, 1017319,
// then 1017321 or 1017322. Adding 5, 6, 7 and 8 for 319, 320, 323 and 321 therefore gives
// [7/6/5/8].
TEST_F(ItemPropGumpTest, TheSummaryAndItsSize) {
    struct Case {
        const char* name;
        std::vector<CItemPropGump::Property> props;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {"none of the four: all 0", {}, "[0/0/0/0]"},
        {"the four in their order", {{1017319, 5}, {1017320, 6}, {1017323, 7}, {1017321, 8}}, "[7/6/5/8]"},
        {"the last of a number counts; 1017322 is the fourth",
         {{1017319, 3}, {1017322, 9}, {1017319, 4}}, "[0/0/4/9]"},
        {"other numbers leave it at 0", {{1017324, 2}, {1050045, 1}}, "[0/0/0/0]"},
    };
    CItemObj* o = item(0x40000001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemPropGump* p = popup(o, c.props);
        ASSERT_EQ(p->compactRuns.size(), 2u);
        EXPECT_EQ(p->compactRuns[0].text, u"a sword");
        EXPECT_EQ(p->compactRuns[0].colour, TITLE_COLOUR) << "the title in hue 1153's text colour";
        // Summary(false) is the plain text; the run checked next carries the same numbers with
        // colour codes round them.
        EXPECT_EQ(p->Summary(false), u(c.summary));
        const auto& s = p->compactRuns[1];
        EXPECT_TRUE(s.escapes);
        EXPECT_EQ(s.colour, 992);
        EXPECT_EQ(s.x, 20);
        EXPECT_EQ(s.y, 30);
        std::string escaped = c.summary;  // "[c/b/a/d]" with each number in its colour
        std::string expected = "[";
        const char* codes[] = {"^R", "^F", "^M", "^L"};
        size_t from = 1;
        // Wraps each number in its code and ^n, keeping the separator behind it. For "[7/6/5/8]"
        // the first pass finds the slash at 2 and adds "^R7^n/", and the last stops at the bracket
        // and adds "^L8^n]".
        for (int i = 0; i < 4; ++i) {
            const size_t end = escaped.find_first_of("/]", from);
            expected += codes[i] + escaped.substr(from, end - from) + "^n" + escaped[end];
            from = end + 1;
        }
        EXPECT_EQ(s.text, u(expected));
        // Measured on the plain summary, because the colour codes take no room when drawn.
        const int32_t wide = std::max(UnicodeStringWidth(u"a sword"), UnicodeStringWidth(u(c.summary).c_str()));
        // Of the 39 extra pixels 20 lie left of the text, where the runs start, and 19 right of
        // it.
        EXPECT_EQ(p->width, wide + 39);
        EXPECT_EQ(p->height, 30 + UNICODE_LINE_HEIGHT);
        // Centred on the object's middle, 300, with the half width rounded down. The top comes to
        // 174, which is 26 above the object's bounds.
        EXPECT_EQ(p->x, 300 - p->width / 2);
        EXPECT_EQ(p->y, 204 - 30);
    }
    EXPECT_EQ(popups().size(), 1u) << "each newer popup deleted the older";
}

TEST_F(ItemPropGumpTest, ARawTextShowsOnlyTheTitleAndAnEleventhPropertyIsIgnored) {
    CItemObj* o = item(0x40000001);
    CItemPropGump* p = popup(o, {{1017319, 5}}, "Sharp");
    ASSERT_EQ(p->compactRuns.size(), 1u);
    EXPECT_EQ(p->compactRuns[0].text, u"a sword");
    // The same height as with a summary, although the second line is absent.
    EXPECT_EQ(p->height, UNICODE_LINE_HEIGHT + 30);
    ASSERT_FALSE(p->expandedRuns.empty());
    EXPECT_EQ(p->expandedRuns.back().text, u"Sharp");
    // The raw text takes the row after the last property. With one property in row 0 it stands in
    // row 1, at y 50.
    EXPECT_EQ(p->expandedRuns.back().y, 30 + 20 * 1);
    EXPECT_EQ(p->expandedRuns.back().colour, 0x7FFF);

    auto* q = new CItemPropGump(TITLE, nullptr, o);
    // The numbers run from 1017324 to 1017334. Ten are kept, so the last one held is 1017333 and
    // the eleventh leaves no trace.
    for (uint32_t i = 0; i < 11; ++i) q->AddProperty(1017324 + i, uint16_t(i));
    EXPECT_EQ(q->properties.size(), CItemPropGump::MAX_PROPERTIES);
    EXPECT_EQ(q->properties.back().number, 1017333u);
    // A length below 1 keeps no text, yet the raw text counts as set.
    q->SetText("abc", 0);
    EXPECT_TRUE(q->hasRawText);
    EXPECT_EQ(q->rawText, "");
}

// Three kinds of row differ in their value text. The numbers of the summary show " : +N" and hide
// a 0, the other 1017xxx numbers show " :  N" even for 0, and 1050045 shows the bare number and
// hides a 0.
TEST_F(ItemPropGumpTest, TheExpandedRowsTheirValuesAndColours) {
    struct Row {
        uint32_t number;
        uint16_t value;
        const char* label;
        uint16_t labelColour;
        const char* valueText;  // null: no value shown
        uint16_t valueColour;
    };
    // Ten rows, exactly the property limit; an eleventh would be ignored and fail the run count. A
    // number given twice keeps both rows here, unlike in the summary, where the last one counts.
    const std::vector<Row> rows = {
        {1017319, 0, "p319", 1023, nullptr, 0},          {1017319, 4, "p319", 1023, " : +4", 0x7C00},
        {1017320, 3, "p320", 1023, " : +3", 12699},      {1017323, 2, "p323", 1023, " : +2", 19026},
        {1017321, 1, "p321", 1023, " : +1", 32736},      {1017322, 6, "p322", 1023, " : +6", 32736},
        {1017324, 0, "p324", 992, " :  0", 992},         {1017382, 9, "p382", 992, " :  9", 992},
        {1050045, 0, "other", 992, nullptr, 0},          {1050045, 7, "other", 992, "7", 992},
    };
    CItemObj* o = item(0x40000001);
    std::vector<CItemPropGump::Property> props;
    for (const Row& r : rows) props.push_back({r.number, r.value});
    CItemPropGump* p = popup(o, props);
    const auto& runs = p->expandedRuns;
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].text, u"a sword");
    EXPECT_EQ(runs[0].colour, 0x7FFF);
    int32_t widestLabel = 0;
    for (const Row& r : rows) widestLabel = std::max(widestLabel, UnicodeStringWidth(u(r.label).c_str()));
    // Run 0 is the title. From there k steps over one run for a label and one more where a value
    // is shown.
    size_t k = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(std::to_string(r.number) + " = " + std::to_string(r.value));
        ASSERT_LT(k, runs.size());
        EXPECT_EQ(runs[k].text, u(r.label));
        EXPECT_EQ(runs[k].colour, r.labelColour);
        EXPECT_EQ(runs[k].x, 20);
        EXPECT_EQ(runs[k].y, int32_t(30 + 20 * i));
        ++k;
        if (!r.valueText) {
            // A hidden value means the next run already belongs to another row, so its y must
            // differ.
            if (k < runs.size()) {
                EXPECT_NE(runs[k].y, int32_t(30 + 20 * i)) << "no value text";
            }
            continue;
        }
        ASSERT_LT(k, runs.size());
        EXPECT_EQ(runs[k].text, u(r.valueText));
        EXPECT_EQ(runs[k].colour, r.valueColour);
        // All values share one column, 15 pixels past the widest label, which itself starts at 20.
        EXPECT_EQ(runs[k].x, widestLabel + 35);
        ++k;
    }
    EXPECT_EQ(k, runs.size());
    const Bitmap16* list = p->frame(1);
    ASSERT_NE(list, nullptr);
    // The list reserves 22 pixels per row although the rows stand 20 apart, so ten rows add 220 to
    // the height.
    EXPECT_EQ(list->height, 10 + UNICODE_LINE_HEIGHT + 22 + 22 * int32_t(rows.size()));
    // In 5-6-5 the colours are the 5-6-5 ones.
    GraphicManager::setUse565(true);
    // The switch to 5-6-5 comes before this popup is made, as the colours are stored in its runs.
    // The new popup replaces p, so p, runs and list must not be used from here on.
    CItemPropGump* wide = popup(o, {{1017319, 4}});
    ASSERT_EQ(wide->expandedRuns.size(), 3u);
    EXPECT_EQ(wide->expandedRuns[0].colour, 0xFFFF);
    // Full green and blue: 1023 has five green bits, 2047 has six. In the same way 992 becomes
    // 2016.
    EXPECT_EQ(wide->expandedRuns[1].colour, 2047);
    EXPECT_EQ(wide->expandedRuns[2].colour, 0xF800);
    EXPECT_EQ(wide->compactRuns[1].colour, 2016);
}

TEST_F(ItemPropGumpTest, TheButtonTogglesTheViewAndTheExpiry) {
    Option(BoolOption::ScaleBarkTimes) = 1;
    CItemObj* o = item(0x40000001);
    CItemPropGump* p = popup(o, {{1017319, 4}, {1017324, 1}});
    EXPECT_EQ(p->lifetime, 4000u) << "not scaled by its lines";
    EXPECT_EQ(p->expires, 1);
    const int32_t compactWidth = p->width;
    // Uses up most of the 4000, so that a lifetime which merely went on after the second press
    // would be noticed.
    kvp::headless::advance(3000);
    p->HandleButtonPress(1);
    EXPECT_EQ(p->shownFrame, 1);
    EXPECT_EQ(p->expires, 0);
    EXPECT_EQ(p->width, p->frame(1)->width);
    EXPECT_EQ(p->height, p->frame(1)->height);
    kvp::headless::advance(10000);
    CGumpManager::UpdateBarks();
    EXPECT_TRUE(p->IsOpen()) << "the list stays";
    p->HandleButtonPress(1);
    EXPECT_EQ(p->shownFrame, 0);
    EXPECT_EQ(p->width, compactWidth);
    EXPECT_EQ(p->expires, 1);
    // Exactly 4000 after the press the popup is still open, and one more closes it: the age has to
    // exceed the lifetime.
    kvp::headless::advance(4000);
    CGumpManager::UpdateBarks();
    EXPECT_TRUE(p->IsOpen()) << "the lifetime started again at the press";
    kvp::headless::advance(1);
    CGumpManager::UpdateBarks();
    EXPECT_FALSE(p->IsOpen());
    // Without the list the button does nothing.
    CItemPropGump* fixed = popup(o, {});
    fixed->expandable = 0;
    fixed->HandleButtonPress(1);
    EXPECT_EQ(fixed->shownFrame, 0);
    // The lifetime follows "BarkTimeModifier".
    Option(IntOption::BarkTimeModifier) = 50;
    EXPECT_EQ(popup(o, {})->lifetime, 2000u);
}

TEST_F(ItemPropGumpTest, TheRightClickClosesOnlyTheListAndADragStopsTheFollowing) {
    CItemObj* o = item(0x40000001);
    CItemPropGump* p = popup(o, {{1017319, 4}});
    p->HandleRButtonUp(5, 5);
    EXPECT_TRUE(p->IsOpen()) << "the compact view stays";
    // A drag moves it; then it no longer follows its object.
    const int32_t x0 = p->x, y0 = p->y;
    p->HandleLButtonDown(5, 5);
    p->HandleMouseDrag(15, 25);
    // The popup moves by the distance from the press, (5, 5) to (15, 25), not to the pointer
    // itself.
    EXPECT_EQ(p->x, x0 + 10);
    EXPECT_EQ(p->y, y0 + 20);
    p->HandleLButtonUp(15, 25);
    // The object moves far away, so a popup that still followed would leave its place at the
    // redraw.
    o->setBounds(KVRect{100, 100, 140, 140});
    CGumpManager::RedrawBarks();
    EXPECT_EQ(p->x, x0 + 10);
    // An unmoved popup follows.
    CItemObj* other = item(0x40000002, 400, 200);
    CItemPropGump* q = popup(other, {});
    const int32_t qx = q->x;
    other->setBounds(KVRect{400 - 20 + 30, 200, 400 + 20 + 30, 240});
    CGumpManager::RedrawBarks();
    EXPECT_EQ(q->x, qx + 30);
    q->HandleButtonPress(1);
    q->HandleRButtonUp(5, 5);
    EXPECT_FALSE(q->IsOpen()) << "the list closes on a right click";
    EXPECT_TRUE(p->IsOpen()) << "another object's popup stays";
}

TEST_F(ItemPropGumpTest, AContainedItemShowsAtItsWindowOrNotAtAll) {
    auto* box = new CContainerObj(0x40000100, 100, 0, true);
    // Pushed before its content, so that the reverse release in TearDown reaches the box last.
    objects.push_back(box);
    CItemObj* boxed = item(0x40000101);
    ASSERT_TRUE(boxed->PutInContainer(box, PackXY(10, 10), 0));
    auto* none = new CItemPropGump(TITLE, nullptr, boxed);
    // With no open container window there is no place to show the popup, so Build closes it.
    none->Build();
    EXPECT_FALSE(none->IsOpen()) << "its container window is closed";
    EXPECT_TRUE(popups().empty());
    auto* window = new CGump(40, 60, nullptr, box, 0, 100, 80);
    window->Attach(nullptr);
    // The link from the box to its window; it has to be set before the next Build, which looks for
    // an open window.
    box->containerWindow = window->id();
    window->grabX = 30;
    window->grabY = 50;
    auto* shown = new CItemPropGump(TITLE, window, boxed);
    shown->Build();
    ASSERT_TRUE(shown->IsOpen());
    EXPECT_FALSE(shown->IsViewportRelative());
    // The place is the window's position plus its grab point, (70, 110), with the popup centred
    // across and 30 higher. These are not viewport coordinates, unlike those of an object in the
    // world.
    EXPECT_EQ(shown->x, 40 + 30 - shown->width / 2);
    EXPECT_EQ(shown->y, 60 + 50 - 30);
}

TEST_F(ItemPropGumpTest, ProbesOfBothViews) {
    CItemObj* o = item(0x40000001);
    CItemPropGump* p = popup(o, {{1017319, 5}, {1017320, 6}});
    const Bitmap16* compact = p->frame(0);
    ASSERT_NE(compact, nullptr);
    kvtest::writeReviewPng555("item_props_compact.png", compact->data(), compact->width, compact->height,
                              compact->width);
    // The solid glyphs stand from row 4 of their line.
    EXPECT_EQ(at(compact, 20, 14), TITLE_COLOUR) << "the title's first glyph";
    EXPECT_EQ(at(compact, 19, 14), 1) << "outlined with key 1";
    EXPECT_EQ(at(compact, 20, 34), 992) << "the summary's \"[\" in green";
    // The first number starts where the bracket's advance ends, so this column belongs to the
    // glyph coloured by ^R.
    const int32_t c = 20 + UnicodeCharWidth(u'[');
    EXPECT_NE(at(compact, c, 34), 992) << "c (0) in the colour of ^R";
    EXPECT_NE(at(compact, c, 34), 0);
    EXPECT_EQ(at(compact, 0, 0), 0) << "the compact view has no background";
    EXPECT_TRUE(p->IsPointInside(20, 14));
    EXPECT_FALSE(p->IsPointInside(compact->width - 1, 0));
    // No text reaches this far left, since the glyphs start at 20 and their outline at 19; the hit
    // can come from the button alone.
    EXPECT_TRUE(p->IsPointInside(2, 17)) << "the button at (0, 15)";

    p->HandleButtonPress(1);
    const Bitmap16* list = p->frame(1);
    kvtest::writeReviewPng555("item_props_list.png", list->data(), list->width, list->height, list->width);
    EXPECT_EQ(at(list, 0, 0), GetGumpArtPixel(9270, 0, 0)) << "the frame's corner";
    // The middle of the bottom edge shows the last of the 12 rows of its piece.
    EXPECT_EQ(at(list, list->width / 2, list->height - 1), GetGumpArtPixel(9277, 0, 11));
    EXPECT_EQ(at(list, 20, 14), 0x7FFF) << "the title in white";
    EXPECT_EQ(at(list, 20, 34), 1023) << "the first label";
    // The list has a background, so even its far corner takes the mouse, where the compact view
    // let a corner through.
    EXPECT_TRUE(p->IsPointInside(list->width - 1, list->height - 1));
}

}  // namespace
