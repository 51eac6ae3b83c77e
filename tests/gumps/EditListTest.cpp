// Edit lists: row placement and the row limit, the row typing appends and the row clearing
// removes (the focus moving up), list mode's selection hue and Delete, scrolling with the
// buttons shown and hidden, the background's ruled part, and the UTF-16 twin's widening.
#include "gumps/EditList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/FontManager.h"
#include "gumps/UnicodeFonts.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"

namespace {

constexpr int BACKGROUND = 2400;
// The three backgrounds are 160 x 100, and that height decides which rows fit in a list.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {BACKGROUND, 160, 100}, {BACKGROUND + 1, 160, 100}, {BACKGROUND - 1, 160, 100}, {5031, 8, 16},
    {2435, 10, 10},         {2436, 10, 10},             {2437, 10, 10},             {2438, 10, 10},
};

// Font 1: every code 6 wide and 10 high.
std::string testFont() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (kvtest::FontPatchGlyph& g : glyphs) {
        g.width = 6;
        g.height = 10;
        // 60 is 6 * 10, one value for each pixel of the glyph.
        g.pixels.assign(60, 0x4210);
    }
    kvtest::FontsMulWriter w;
    w.setFont(1, glyphs);
    return w.bytes();
}

class Window : public CGump {
public:
    Window() : CGump(50, 50, nullptr, nullptr, 1, 300, 200) {}
    // Counts the notices a list sends to its parent, so the tests can check that an edit is
    // reported exactly once.
    void HandleChildClick(CGump*) override { ++clicks; }
    int clicks = 0;
};

class EditListTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        const std::string bytes = testFont();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        window = new Window;
        window->Attach(nullptr);
    }
    void TearDown() override {
        FontManager::shutdown();
        world.reset();
    }
    // A list with the texts as rows; listMode 0 makes typed rows.
    CEditListGump* list(const std::vector<const char*>& texts, int listMode = 1, int32_t maxRows = 20) {
        auto* l = new CEditListGump(5, 5, 0, 0, BACKGROUND, maxRows);
        // Set before any row is added: rows of a mode 1 list come out not editable, rows of a mode
        // 0 list editable.
        l->listMode = listMode;
        l->Attach(window);
        for (const char* t : texts) l->AddRow(t, 0);
        return l;
    }
    static std::vector<std::string> texts(const CEditListGump& l) {
        std::vector<std::string> out;
        // Following next from First gives the rows in list order, so one comparison checks both
        // their texts and their order.
        for (EditListEntry* e = l.First(); e; e = e->next) out.push_back(CEditListGump::FieldOf(e)->GetText());
        return out;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    Window* window = nullptr;
};

TEST_F(EditListTest, RowsStandOnTheRuledLinesAndTheListHoldsItsMaximum) {
    CEditListGump* l = list({"a", "b", "c", "d", "e", "f"});
    std::vector<int32_t> ys, shown;
    for (EditListEntry* e = l->First(); e; e = e->next) {
        ys.push_back(CEditListGump::FieldOf(e)->y);
        shown.push_back(CEditListGump::FieldOf(e)->visible);
    }
    // The steps are 17, 18, 17, 18 and 15, so a row's place cannot be worked out as a fixed
    // multiple of 17.
    EXPECT_EQ(ys, (std::vector<int32_t>{3, 20, 38, 55, 73, 88}));
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 1, 1, 1, 1, 0})) << "88 + 17 passes the height of 100";
    EXPECT_EQ(l->downButton->visible, 1);
    EXPECT_EQ(l->upButton->visible, 0);
    EXPECT_EQ(l->RowField(0)->editable, 0) << "list mode rows are picked, not typed";
    EXPECT_EQ(l->RowField(0)->playerSelect, 1);

    // The underlay shows down to (rows - scroll) x 17 + 9 = 111: the whole list here; with one
    // row only down to 26.
    CEditListGump* one = list({"a"});
    const Bitmap16& bitmap = *one->frame(0);
    kvtest::writeReviewPng555("editlist_background.png", bitmap.data(), bitmap.width, bitmap.height, bitmap.width);
    // With one row the cut is at 1 * 17 + 9 = 26: row 25 is the last taken from the ruled art and
    // row 26 the first from the plain one.
    EXPECT_EQ(bitmap.pixels[size_t(25) * bitmap.width + 2], GetGumpArtPixel(BACKGROUND + 1, 2, 25));
    EXPECT_EQ(bitmap.pixels[size_t(26) * bitmap.width + 2], GetGumpArtPixel(BACKGROUND, 2, 26));

    CEditListGump* full = list({}, 1, 20);
    for (int i = 0; i < 21; ++i) full->AddRow("x", i);
    EXPECT_EQ(full->RowCount(), 20);
    // The rows were numbered 0 to 20. Finding 19 in the last place shows that the extra row was
    // refused and no earlier one was pushed out.
    EXPECT_EQ(full->RowField(19)->GetNumber(), 19);
}

TEST_F(EditListTest, TypingIntoTheLastRowAppendsOne) {
    CEditListGump* l = list({"ab", ""}, 0);
    CInputControlGump* last = l->RowField(1);
    EXPECT_EQ(last->editable, 1);
    CGumpManager::SetInputFocus(last);
    // Reset after the set-up, so that the count covers the key press alone.
    window->clicks = 0;
    last->HandleKey('z');
    EXPECT_EQ(texts(*l), (std::vector<std::string>{"ab", "z", ""}));
    EXPECT_EQ(window->clicks, 1);
    // This field is now the second of three rows, so typing into it adds text but no row.
    last->HandleKey('y');
    EXPECT_EQ(l->RowCount(), 3) << "only the last row appends";
}

TEST_F(EditListTest, ClearingAMiddleRowRemovesItAndMovesTheFocusUp) {
    CEditListGump* l = list({"ab", "c", "de", ""}, 0);
    CInputControlGump* middle = l->RowField(1);
    CInputControlGump* above = l->RowField(0);
    // Put at the start on purpose, so that finding it at 2 later proves the removal moved it.
    above->caret = 0;
    CGumpManager::SetInputFocus(middle);
    // Behind the "c", so that one Backspace empties the row.
    middle->caret = 1;
    window->clicks = 0;
    {
        GumpCodeScope scope;  // as the key pipeline holds it
        middle->HandleKey(8);  // the row's own Backspace removes it inside its notice
        // The row is closed but not yet freed, which is why it can still be asked. After
        // FreeRetired below, middle must not be used.
        EXPECT_FALSE(middle->IsOpen());
    }
    CGumpManager::FreeRetired();
    EXPECT_EQ(texts(*l), (std::vector<std::string>{"ab", "de", ""}));
    EXPECT_TRUE(above->HasFocus());
    EXPECT_EQ(above->caret, 2) << "at the end of its text";
    // Row "de" stood at 38 and moves to 21, not to the 20 that a second row gets when it is added:
    // removal shifts the rows by 17 and does not place them afresh.
    EXPECT_EQ(l->RowField(1)->y, 38 - 17) << "the rows below move up a step";
    EXPECT_EQ(window->clicks, 1);

    // The first row emptied gives the focus to the next one.
    above->SetText("a");
    {
        GumpCodeScope scope;
        above->HandleKey(8);
    }
    CGumpManager::FreeRetired();
    EXPECT_EQ(texts(*l), (std::vector<std::string>{"de", ""}));
    // above has been freed by now, so the new first row is looked up again.
    EXPECT_TRUE(l->RowField(0)->HasFocus());
}

TEST_F(EditListTest, ListModeSelectsInHue88AndDeletesAllButTheLastRow) {
    CEditListGump* l = list({"one", "two", "(new)"});
    CInputControlGump* one = l->RowField(0);
    CInputControlGump* two = l->RowField(1);
    CInputControlGump* fresh = l->RowField(2);
    one->HandleLButtonDown(3, 3);
    one->HandleLButtonUp(3, 3);
    EXPECT_EQ(one->hue, 88);
    // The focus goes to the list and not to the row picked, so Delete is handed to the list below.
    EXPECT_EQ(CGumpManager::inputFocusGump.get(), l);
    two->HandleLButtonDown(3, 3);
    two->HandleLButtonUp(3, 3);
    EXPECT_EQ(one->hue, 902) << "the first row's hue is back";
    EXPECT_EQ(two->hue, 88);
    window->clicks = 0;
    l->HandleKey(0xE02E);
    EXPECT_EQ(texts(*l), (std::vector<std::string>{"one", "(new)"}));
    EXPECT_EQ(window->clicks, 1);
    fresh->HandleLButtonDown(3, 3);
    fresh->HandleLButtonUp(3, 3);
    // The last row can be selected like the others, but Delete leaves it in place.
    l->HandleKey(0xE02E);
    EXPECT_EQ(texts(*l), (std::vector<std::string>{"one", "(new)"})) << "never the last row";
    // The focus leaving the list gives the row its hue back.
    CGumpManager::SetInputFocus(nullptr);
    CGumpManager::ReleaseInputFocus();
    EXPECT_EQ(fresh->hue, 902);
    EXPECT_EQ(l->selected, nullptr);
}

TEST_F(EditListTest, ScrollingMovesRowsAndShowsTheButtons) {
    CEditListGump* l = list({"a", "b", "c", "d", "e", "f", "g"});
    l->ScrollUp();
    EXPECT_EQ(l->scroll, 0) << "nothing above";
    // Calls the button's callback directly, without a mouse click.
    l->downButton->callback();
    EXPECT_EQ(l->scroll, 1);
    // One step up is 17: 3 - 17 = -14, which puts the row above the top edge and hides it.
    EXPECT_EQ(l->RowField(0)->y, -14);
    EXPECT_EQ(l->RowField(0)->visible, 0);
    // 88 - 17 = 71, and 71 + 17 = 88 is within the height of 100, so the sixth row now shows.
    EXPECT_EQ(l->RowField(5)->y, 71);
    EXPECT_EQ(l->RowField(5)->visible, 1);
    EXPECT_EQ(l->upButton->visible, 1);
    EXPECT_EQ(CEditListGump::FieldOf(l->top), l->RowField(1));
    for (int i = 0; i < 10; ++i) l->ScrollDown();
    // From 1, ten more steps stop at 6, which is 7 rows less one: the last row can reach the top
    // but not leave it.
    EXPECT_EQ(l->scroll, 6);
    EXPECT_EQ(l->downButton->visible, 0);
    // Six steps bring the list back to 0 and the other four change nothing, so the first row
    // returns to exactly 3.
    for (int i = 0; i < 10; ++i) l->upButton->callback();
    EXPECT_EQ(l->scroll, 0);
    EXPECT_EQ(l->RowField(0)->y, 3);
    EXPECT_EQ(l->RowField(0)->visible, 1);
    EXPECT_EQ(l->upButton->visible, 0);
    EXPECT_EQ(l->downButton->visible, 1);
}

TEST_F(EditListTest, TheUnicodeListWidensBytesAndPlacesItsRows) {
    // The font files have to exist before LoadUnicodeFont runs, and they hold the characters used
    // in the rows below.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"cafe\u00e9\u4e2d"));
    LoadUnicodeFont();
    auto* l = new CUnicodeEditListGump(5, 5, 0, 0, BACKGROUND, 10, 40);
    l->Attach(window);
    l->AddRow("caf\xE9", 7);
    l->AddRow(u"\u4e2d", 8);
    EXPECT_EQ(l->listMode, 0);
    // The byte 0xE9 must become U+00E9. Where char is signed, widening it without going through an
    // unsigned type would give U+FFE9.
    EXPECT_EQ(std::u16string(l->RowField(0)->GetText()), u"caf\u00e9");
    EXPECT_EQ(l->RowField(0)->GetNumber(), 7);
    EXPECT_EQ(l->RowField(0)->y, 7);
    EXPECT_EQ(l->RowField(1)->y, 36);
    // The 40 is the last constructor argument, handed on to each row's field.
    EXPECT_EQ(l->RowField(0)->maximum, 40);
    EXPECT_EQ(l->RowField(0)->editable, 1);
    EXPECT_TRUE(l->IsUnicodeEditListGump());
    // The list is closed before the fonts its rows use are unloaded.
    l->Close();
    UnloadUnicodeFonts();
}

}  // namespace
