// The options window: the description's language, the items' measures, clicks, Apply and
// Reset against the option tables, and the window's tabs, buttons, filter page and scrolling.
#include "windows/OptionsGump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/config.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/EditList.h"
#include "gumps/HueGumps.h"
#include "gumps/InputControls.h"
#include "gumps/UnicodeFonts.h"
#include "src/LanguageSection.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/HueFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

using Strings = std::vector<std::u16string>;

// Art sizes the geometry below relies on.
constexpr int CHECK = 16, RADIO = 14, TRACK_END = 10, TRACK_MIDDLE = 20, KNOB = 8;

// The strings make a round trip: they are written out as the bytes of a two-byte-character section
// and read back through LanguageSection, so ParseDescription gets them as the loader delivers
// them. A failed load is recorded with EXPECT because the ASSERT macros cannot return from a
// function that yields a value; the section comes back either way.
std::unique_ptr<LanguageSection> section(const Strings& strings) {
    kvtest::LanguageSectionContent content;
    content.name = "options";
    content.charSize = 2;
    content.strings = strings;
    const std::string bytes = kvtest::writeLanguageSection(content);
    auto s = std::make_unique<LanguageSection>();
    EXPECT_TRUE(s->loadFromMemory(bytes.data(), bytes.size(), "options.enu"));
    return s;
}

// A tab header: "##", its directive, caption and description.
Strings tabLines(const std::u16string& directive) { return {u"##", directive, u"Caption", u"About"}; }

// Order matters: entry 0 of a description is the restart notice, so a joined list starts with a
// one-string part, and tab headers and items follow. For example {"restart"}, tabLines("#TAB3")
// and a caption with its directive give 1 + 4 + 2 = 7 strings.
Strings join(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// SetUp builds a small world of art, fonts and hues and puts the process-wide options and lists
// back to a known state; TearDown takes it down in the reverse dependency order. A test either
// leaves its open window in `window` for TearDown to close, or closes it and sets `window` to
// null, because TearDown calls Close on whatever pointer is left there.
class OptionsGumpTest : public ::testing::Test {
protected:
    // The gump art has to be complete before GumpWorld is made over it, and the fonts are written
    // into the world's own storage, so they come after it. LoadUnicodeFont then reads what was
    // just written.
    void SetUp() override {
        ResetConfigOptions();
        kvtest::DataSetWriter data;
        auto& g = data.pair("gumpidx.mul");
        // A picture has one flat colour, so reading a single pixel of a frame or screen tells
        // which art was drawn there. The lambda adds to the same gump file through the reference
        // `g`.
        auto solid = [&g](int art, int w, int h, uint16_t colour) { kvtest::AddGumpArt(g, art, kvtest::GumpPicture(w, h, colour)); };
        // Arts 202 and 203 have widths 20 and 25, and these enter the window's width of 20 + 25 +
        // 555 = 600 that the picture test expects.
        solid(202, 20, 20, 0x1111);
        solid(203, 25, 20, 0x1112);
        solid(208, RADIO, RADIO, 0x0210);
        solid(209, RADIO, RADIO, 0x0211);
        solid(210, CHECK, CHECK, 0x0212);
        solid(211, CHECK, CHECK, 0x0213);
        // The swatch: a rim round a clear middle.
        kvtest::GumpPicture swatch(CHECK, CHECK, 0);
        // The four edges get a colour and the inside keeps 0, so the item's own colour can show
        // through. The picker test reads a point five pixels below the item's top, clear of the
        // rim.
        for (int i = 0; i < CHECK; ++i) swatch.at(i, 0) = swatch.at(i, CHECK - 1) = swatch.at(0, i) = swatch.at(CHECK - 1, i) = 0x0842;
        kvtest::AddGumpArt(g, 212, swatch);
        solid(213, TRACK_END, 12, 0x0214);
        solid(214, TRACK_MIDDLE, 12, 0x0215);
        solid(215, TRACK_END, 12, 0x0216);
        solid(216, KNOB, 12, 0x7C00);
        // Adding the art number to a base keeps neighbouring tab pictures apart: art 229 is 0x0400
        // + 229 and art 220 is 0x0400 + 220, which is how the tab test tells a current tab from
        // another one.
        for (int art = 217; art <= 237; ++art) solid(art, 40, 60, uint16_t(0x0400 + art));
        for (int art = 238; art <= 249; ++art) solid(art, 60, 20, uint16_t(0x0500 + art));
        for (int art = 250; art <= 257; ++art) solid(art, 15, 20, uint16_t(0x0600 + art));
        // Here the colour is the art number itself, so the filter page checks can compare a pixel
        // straight with 2151, 2431, 2433 or 2472. Art 2440 is the exception, with colour 0x0440.
        for (int art : {2151, 2152, 2153, 2154}) solid(art, 16, 16, uint16_t(art));
        for (int art : {2430, 2431, 2433, 2434}) solid(art, 150, 100, uint16_t(art));
        solid(2440, 120, 20, 0x0440);
        for (int art : {2450, 2451, 2452, 2453, 2454, 2455, 2472, 2473, 2474}) solid(art, 30, 20, uint16_t(art));
        kvtest::AddFrameArts(g, 2600, 16, 16, kvtest::FrameColours{}, false);
        world = kvtest::GumpWorld::over(data);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so it
        // has to cope with a null `window`.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789()"));
        LoadUnicodeFont();
        std::vector<kvtest::HueRecord> hues(20);
        // Hue numbers count from 1 while the vector counts from 0: index 2 is hue 3 with base
        // 0x0300, and its entry 16 is 0x0310. The picker test depends on these numbers for hues 3
        // and 7.
        for (size_t i = 0; i < hues.size(); ++i) hues[i] = kvtest::MakeCountingHue(uint16_t(0x0100 * (i + 1)), "hue");
        const std::string hueBytes = kvtest::MakeHueFile(hues);
        HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(hueBytes.data()), hueBytes.size());
        // These lists and the password are global and outlive a test, so the entries one test
        // leaves behind would turn up as extra rows in the next test's window.
        CApp::ignoreList.clear();
        CApp::obsceneWords.clear();
        std::memset(Config.filterPassword, 0, sizeof Config.filterPassword);
    }
    // The window goes first, and FreeRetired deletes it while the art, fonts and hues still exist.
    // The 5-6-5 switch is put back because the swatch test turns it on, and a failing ASSERT could
    // leave it that way.
    void TearDown() override {
        if (window) window->Close();
        CGumpManager::FreeRetired();
        world.reset();
        UnloadUnicodeFonts();
        HueManager::shutdown();
        ResetConfigOptions();
        GraphicManager::setUse565(false);
    }
    // A window over the given section (null: none).
    OptionsGump* open(const Strings* strings) {
        // The window is not deleted by hand: Close retires it and CGumpManager::FreeRetired
        // releases it later. Between the two the object can still be asked whether it is open.
        auto* w = new OptionsGump();
        if (strings) {
            // The section is destroyed at the end of this block while the window lives on, so the
            // window must not depend on it after ParseDescription returns.
            auto s = section(*strings);
            w->ParseDescription(s.get());
        }
        w->Attach(nullptr);
        window = w;
        // Going to tab 1 and back means the window has gone through a real tab change to reach tab
        // 0, whichever tab it started on.
        w->SetTab(1);
        w->SetTab(0);
        return w;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    // Not an owner. It must be null once a test has closed and freed the window.
    OptionsGump* window = nullptr;
};

// What a parsed item should be: its kind, as the name the test works out from the item's dynamic
// type, and the tab it was filed under.
struct ItemShape {
    const char* kind;
    int tab;
};

// The cases separate two outcomes of bad input. An unknown option key costs just its own item, and
// parsing goes on with the next pair; a broken tab header, an unknown kind or an item before the
// first tab stops the parsing, and the items made before that point stay.
TEST_F(OptionsGumpTest, TheDescriptionTable) {
    struct Case {
        const char* name;
        Strings strings;
        std::vector<ItemShape> items;
    };
    // After a tab header the strings come in pairs, a caption and then a directive of the form
    // "#KIND[arguments]%Key". The brackets are left out where a kind takes no arguments, and
    // "#DUMMY" has no key either.
    const Case cases[] = {
        {"a tab of digit 3 and a checkbox", join({{u"restart"}, tabLines(u"#TAB3"), {u"Run", u"#CHECKBOX%AlwaysRun"}}),
         {{"checkbox", 3}}},
        {"the letter A ends the list", join({{u""}, tabLines(u"#TAB1"), {u"Run", u"#CHECKBOX%AlwaysRun"}, tabLines(u"#TABA"),
                                              {u"Music", u"#CHECKBOX%Music"}}),
         {{"checkbox", 1}}},
        {"a missing caption ends the list", join({{u""}, tabLines(u"#TAB1"), {u"Run", u"#CHECKBOX%AlwaysRun", u"##", u"#TAB2"}}),
         {{"checkbox", 1}}},
        {"an unknown checkbox key is skipped",
         join({{u""}, tabLines(u"#TAB0"), {u"X", u"#CHECKBOX%NoSuchOption", u"Run", u"#CHECKBOX%AlwaysRun"}}),
         {{"checkbox", 0}}},
        {"an item before any tab ends the list", {u"", u"Run", u"#CHECKBOX%AlwaysRun"}, {}},
        {"an unknown kind ends the list, keeping what came before",
         join({{u""}, tabLines(u"#TAB2"), {u"Run", u"#CHECKBOX%AlwaysRun", u"Odd", u"#WHEEL%Music", u"Music", u"#CHECKBOX%Music"}}),
         {{"checkbox", 2}}},
        {"\"#END\" ends the list", join({{u""}, tabLines(u"#TAB0"), {u"#end", u"x", u"Run", u"#CHECKBOX%AlwaysRun"}}), {}},
        {"every kind", join({{u""}, tabLines(u"#TAB5"),
                             {u"Friend", u"#HUE%HighlightColorFriend", u"Chat", u"#COLOR%ChatColorText", u"Size",
                              u"#RADIO[640x480|800x600]%GamePlayWindowSize", u"Font", u"#UNIFONT%ChatFontNumber", u"Vol",
                              u"#SLIDER[0-255]%SoundVol", u"Words", u"#DUMMY"}}),
         {{"colour", 5}, {"colour", 5}, {"radio", 5}, {"font", 5}, {"slider", 5}, {"dummy", 5}}},
        {"a tab directive without its digit ends the list", join({{u""}, tabLines(u"#TAB")}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsGump& w = *new OptionsGump();
        auto s = section(c.strings);
        w.ParseDescription(s.get());
        // Fatal on purpose: the loop below indexes both lists with the same counter and must not
        // run when their sizes differ.
        ASSERT_EQ(w.items.size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            OptionItem* item = w.items[i].get();
            EXPECT_EQ(item->tab, c.items[i].tab);
            // "#HUE" and "#COLOR" both make a ColorOptionItem, so both count as "colour" here; the
            // item's `hue` member tells them apart. The final "?" turns an item of no known kind
            // into a readable mismatch.
            const std::string kind = dynamic_cast<CheckboxOptionItem*>(item) ? "checkbox"
                                     : dynamic_cast<ColorOptionItem*>(item) ? "colour"
                                     : dynamic_cast<RadioOptionItem*>(item) ? "radio"
                                     : dynamic_cast<UnifontOptionItem*>(item) ? "font"
                                     : dynamic_cast<SliderOptionItem*>(item) ? "slider"
                                     : item->IsDummy() ? "dummy" : "?";
            EXPECT_EQ(kind, c.items[i].kind);
        }
        w.Close();
    }
    // The windows of all the cases were closed in the loop and are released together here.
    CGumpManager::FreeRetired();
}

TEST_F(OptionsGumpTest, TheDirectivesFillTheItems) {
    // Set before parsing, because an item copies its setting when it is made; the slider is
    // expected to hold 77 afterwards. The number lies inside the slider's range of 0 to 100.
    Option(IntOption::SoundVol) = 77;
    std::u16string thirteen = u"#RADIO[";
    // Builds "ca|cb|...|cm", thirteen choices for an item that keeps twelve. The last one kept is
    // index 11, "cl", and "cm" is dropped.
    for (int i = 0; i < 13; ++i) thirteen += (i ? u"|c" : u"c") + std::u16string(1, char16_t(u'a' + i));
    thirteen += u"]%GamePlayWindowSize";
    const Strings strings = join({{u"Restart now"}, tabLines(u"#TAB1"),
                                  {u"Vol", u"#SLIDER[0-100]%SoundVol", u"Plain", u"#RADIO%GamePlayWindowSize", u"Many", thirteen,
                                   u"Size", u"#RADIO[small|large]%GamePlayWindowSize", u"Friend", u"#HUE%HighlightColorFriend"}});
    OptionsGump& w = *new OptionsGump();
    auto s = section(strings);
    w.ParseDescription(s.get());
    ASSERT_EQ(w.items.size(), 5u);
    EXPECT_EQ(std::u16string(w.restartNotice.GetBuffer()), u"Restart now");
    auto* slider = dynamic_cast<SliderOptionItem*>(w.items[0].get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum, 0);
    EXPECT_EQ(slider->maximum, 100);
    EXPECT_EQ(slider->value, 77);
    auto* plain = dynamic_cast<RadioOptionItem*>(w.items[1].get());
    ASSERT_NE(plain, nullptr);
    // Without brackets there are no choices, yet the key after the "%" is still found.
    EXPECT_TRUE(plain->choices.empty());
    EXPECT_EQ(std::u16string(plain->key.GetBuffer()), u"GamePlayWindowSize");
    auto* many = dynamic_cast<RadioOptionItem*>(w.items[2].get());
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->choices.size(), 12u);
    EXPECT_EQ(std::u16string(many->choices[11].GetBuffer()), u"cl");
    auto* size = dynamic_cast<RadioOptionItem*>(w.items[3].get());
    ASSERT_NE(size, nullptr);
    // The setting is at its default here, which is neither "small" nor "large", so the copy falls
    // back to choice 0.
    EXPECT_EQ(std::u16string(size->value.GetBuffer()), u"small") << "a setting matching no choice shows the first";
    auto* friendHue = dynamic_cast<ColorOptionItem*>(w.items[4].get());
    ASSERT_NE(friendHue, nullptr);
    EXPECT_TRUE(friendHue->hue);
    EXPECT_EQ(friendHue->value, Option(ColorOption::HighlightColorFriend));
    w.Close();
    CGumpManager::FreeRetired();
}

// The items are built on their own, with the window as parent but outside its item list, so a
// click's coordinates and the item's top are passed in directly.
TEST_F(OptionsGumpTest, TheItemsMeasureAndAnswerClicks) {
    OptionsGump& w = *new OptionsGump();
    CUnicodeString label(u"Label"), key(u"AlwaysRun");
    CheckboxOptionItem check(&w, 0, label, key, 0);
    // The checkbox's height serves as the yardstick for the radio item: h - 1 is the part above
    // the radio rows, and the assertion makes sure that it is not empty.
    const int32_t h = check.Height();
    ASSERT_GT(h, 1);
    // The checkbox toggles inside art 210 at (70, top) only.
    struct Click {
        int32_t x, y;
        uint8_t value;
    };
    // With the top at 100, the 16-pixel art covers x 70 to 85 and y 100 to 115. The value carries
    // over from one click to the next: (70, 100) turns it on, the far corner (85, 115) turns it
    // off again, and the two clicks just outside leave it at 0.
    for (const Click& c : {Click{69, 110, 0}, Click{70, 100, 1}, Click{85, 115, 0}, Click{86, 110, 0}, Click{75, 116, 0}}) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        // The result is 0 even when the box toggled: a checkbox does not ask for the pointer moves
        // that follow, unlike the slider, which returns 1.
        EXPECT_EQ(check.HandleClick(c.x, c.y, 100), 0);
        EXPECT_EQ(check.value, c.value);
    }
    // Radio rows from y: row r lies at top + height - 25 x count - 1 + 25 r.
    CUnicodeString size(u"GamePlayWindowSize");
    RadioOptionItem radio(&w, 0, label, size, CUnicodeString(u"#RADIO[a|b|c]"));
    // Three rows of 25 pixels make 75, with one more pixel below them. Taking 76 off the item's
    // bottom therefore gives the top of the first row.
    EXPECT_EQ(radio.Height(), h - 1 + 75 + 1);
    const int32_t rows = 200 + radio.Height() - 76;
    // The row is the distance below `rows` divided by 25 and held within the choices: 24 gives row
    // 0, 25 row 1, 60 row 2, and 200 would be row 8 but stops at "c". A click on the caption,
    // above the rows, picks "a".
    for (auto [y, choice] : std::vector<std::pair<int32_t, std::u16string>>{
             {rows, u"a"}, {rows + 24, u"a"}, {rows + 25, u"b"}, {rows + 60, u"c"}, {rows + 200, u"c"}, {200, u"a"}}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(radio.HandleClick(80, y, 200), 1);
        EXPECT_EQ(std::u16string(radio.value.GetBuffer()), choice);
    }
    // The font rows.
    CUnicodeString font(u"ChatFontNumber");
    UnifontOptionItem uni(&w, 0, label, font, 0);
    // The font item has the same layout as a radio item with three rows, so the same 76 pixels
    // come off its bottom; its value is the row number itself.
    const int32_t fontRows = 50 + uni.Height() - 76;
    for (auto [y, value] : std::vector<std::pair<int32_t, int32_t>>{{fontRows, 0}, {fontRows + 25, 1}, {fontRows + 74, 2}, {fontRows + 300, 2}, {0, 0}}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(uni.HandleClick(80, y, 50), 1);
        EXPECT_EQ(uni.value, value);
    }
    // A 0-100 slider: the track is 80 pixels from x 70.
    CUnicodeString vol(u"SoundVol");
    SliderOptionItem slider(&w, 0, label, vol, 10, 0, 100);
    // Two end pieces of 10 and three middle pieces of 20 make 80 pixels.
    EXPECT_EQ(SliderOptionItem::TrackWidth(), 2 * TRACK_END + 3 * TRACK_MIDDLE);
    // A click is scaled over the full track as (x - 70) * 100 / 80, rounded down: 110 gives 50, 90
    // gives 25, and 149 gives 98 from 98.75. Positions left of the track give the minimum.
    for (auto [x, value] : std::vector<std::pair<int32_t, int32_t>>{{110, 50}, {70, 0}, {20, 0}, {150, 100}, {149, 98}, {90, 25}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(slider.HandleClick(x, 0, 0), 1) << "a slider takes the moves that follow";
        EXPECT_EQ(slider.value, value);
    }
    slider.value = 50;
    // The knob travels the track less its own width, 72 pixels, so that at the maximum it still
    // ends inside the track. Value 50 puts its left edge at 70 + 36 = 106, and the 8-pixel knob is
    // then centred on 110, the very place where a click gives 50.
    EXPECT_EQ(slider.KnobX(), 70 + 50 * (80 - KNOB) / 100);
    w.Close();
    CGumpManager::FreeRetired();
}

TEST_F(OptionsGumpTest, SlidersAndRadiosWithoutRoomKeepSound) {
    OptionsGump& w = *new OptionsGump();
    CUnicodeString label(u"L"), vol(u"SoundVol"), size(u"GamePlayWindowSize");
    // Equal bounds: the knob at the track's start, every click the minimum.
    SliderOptionItem flat(&w, 0, label, vol, 5, 5, 5);
    // The constructor takes the value, then the minimum, then the maximum. With both bounds 5 the
    // range is zero and cannot serve as a divisor, so this case has to be handled before any
    // scaling.
    EXPECT_EQ(flat.KnobX(), 70);
    for (int32_t x : {0, 70, 100, 400}) {
        flat.HandleClick(x, 0, 0);
        EXPECT_EQ(flat.value, 5);
    }
    // Values outside the range: the knob at the nearer end.
    SliderOptionItem ranged(&w, 0, label, vol, 500, 0, 100);
    // Unclamped, 500 would put the knob at 70 + 360 = 430, far off the track; it stops at 70 + 80
    // - 8 = 142.
    EXPECT_EQ(ranged.KnobX(), 70 + 80 - KNOB);
    ranged.value = -20;
    EXPECT_EQ(ranged.KnobX(), 70);
    // A radio item without choices ignores clicks and keeps its value.
    std::strcpy(Option(StringOption::GamePlayWindowSize), "800x600");
    RadioOptionItem none(&w, 0, label, size, CUnicodeString(u"#RADIO%GamePlayWindowSize"));
    EXPECT_EQ(none.Height(), none.Height());
    // A radio item that has choices returns 1 for a click; with none there is no row to pick, so
    // it returns 0 and the value copied from the table stays.
    EXPECT_EQ(none.HandleClick(80, 500, 0), 0);
    EXPECT_EQ(std::u16string(none.value.GetBuffer()), u"800x600");
    w.Close();
    CGumpManager::FreeRetired();
}

TEST_F(OptionsGumpTest, ApplyAndResetGoThroughTheTables) {
    OptionsGump& w = *new OptionsGump();
    CUnicodeString label(u"L");
    // The items start with values given here and not with the table's, so the checks after Apply
    // show that the values really went through the key lookup into the tables.
    CheckboxOptionItem run(&w, 0, label, CUnicodeString(u"AlwaysRun"), 1);
    SliderOptionItem vol(&w, 0, label, CUnicodeString(u"SoundVol"), 42, 0, 255);
    UnifontOptionItem font(&w, 0, label, CUnicodeString(u"ChatFontNumber"), 2);
    ColorOptionItem chat(&w, 0, label, CUnicodeString(u"ChatColorText"), 0x1234, false);
    RadioOptionItem size(&w, 0, label, CUnicodeString(u"GamePlayWindowSize"), CUnicodeString(u"#RADIO[640x480|800x600]"));
    // The radio constructor takes no value, it reads the setting, so the new choice is put in by
    // assignment.
    size.value = CUnicodeString(u"800x600");
    for (OptionItem* i : std::initializer_list<OptionItem*>{&run, &vol, &font, &chat, &size}) i->Apply();
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 1);
    EXPECT_EQ(Option(IntOption::SoundVol), 42);
    EXPECT_EQ(Option(FontOption::ChatFontNumber), 2);
    EXPECT_EQ(Option(ColorOption::ChatColorText), 0x1234);
    EXPECT_STREQ(Option(StringOption::GamePlayWindowSize), "800x600");

    // The flag is cleared first so that what follows can be put down to the Reset calls alone. The
    // radio item is not among them.
    w.changedFlag = false;
    for (OptionItem* i : std::initializer_list<OptionItem*>{&run, &vol, &font, &chat}) i->Reset();
    EXPECT_TRUE(w.changedFlag);
    EXPECT_EQ(run.value, GetBoolConfigOptionDefault(u"AlwaysRun"));
    EXPECT_EQ(vol.value, GetIntConfigOptionDefault(u"SoundVol"));
    EXPECT_EQ(font.value, GetFontConfigOptionDefault(u"ChatFontNumber"));
    EXPECT_EQ(chat.value, GetColorConfigOptionDefault(u"ChatColorText"));
    EXPECT_EQ(Option(IntOption::SoundVol), 42) << "Reset changes only the copy";
    w.changedFlag = false;
    run.Reset();
    // The checkbox already holds its default at this point, so Reset raises the flag for an actual
    // change of value and not merely for being called.
    EXPECT_FALSE(w.changedFlag) << "a second Reset changes nothing";
    w.Close();
    CGumpManager::FreeRetired();
}

TEST_F(OptionsGumpTest, TheSwatchAndThePicker) {
    const Strings strings = join({{u""}, tabLines(u"#TAB0"), {u"Friend", u"#HUE%HighlightColorFriend", u"Text", u"#COLOR%ChatColorText"}});
    // Both settings are stored before the window opens, since the items take their copies during
    // parsing.
    Option(ColorOption::HighlightColorFriend) = 3;
    Option(ColorOption::ChatColorText) = 0x7C1E;
    OptionsGump* w = open(&strings);
    ASSERT_EQ(w->items.size(), 2u);
    auto* hueItem = dynamic_cast<ColorOptionItem*>(w->items[0].get());
    auto* colourItem = dynamic_cast<ColorOptionItem*>(w->items[1].get());
    ASSERT_TRUE(hueItem && colourItem);
    // Hue 3's entry 16 (the counting hue of base 0x0300), bit 0 set; 5-6-5 widened first.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        // Switching the pixel format does not repaint what was already drawn, so Redraw has to
        // follow before the frame is read.
        GraphicManager::setUse565(wide);
        w->Redraw();
        const Bitmap16* b = w->frame(0);
        auto at = [b](int32_t x, int32_t y) { return b->pixels[size_t(y) * b->width + size_t(x)]; };
        const uint16_t hue16 = uint16_t(0x0300 + 16), colour = 0x7C1E;
        // In the narrow format 0x0310 becomes 0x0311, and 0x7C1E below becomes 0x7C1F. Both start
        // with bit 0 clear, so the added bit can be seen. Widening comes before the bit is set;
        // the other order would widen the changed value.
        EXPECT_EQ(at(75, 104 + 5), uint16_t((wide ? GraphicManager::Widen565(hue16) : hue16) | 1));
        // Items are stacked from y 104 without gaps, so the second one starts where the first
        // one's height ends.
        const int32_t second = 104 + hueItem->Height();
        EXPECT_EQ(at(75, second + 5), uint16_t((wide ? GraphicManager::Widen565(colour) : colour) | 1));
    }
    GraphicManager::setUse565(false);
    // A click on the swatch opens the picker at 100, 100; a second click opens no second one.
    w->HandleLButtonDown(75, 108);
    w->HandleLButtonUp(75, 108);
    auto* picker = dynamic_cast<CHuePickerGump*>(w->huePicker.get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->x, 100);
    EXPECT_EQ(picker->y, 100);
    // The window remembers which item the picker was opened for; OnHuePicked gives its answer to
    // that item and then clears the pointer.
    EXPECT_EQ(w->pendingColorItem, hueItem);
    w->HandleLButtonDown(75, 108);
    EXPECT_EQ(w->huePicker.get(), picker);
    // -1 keeps the value and forgets the picker.
    w->OnHuePicked(-1);
    EXPECT_EQ(hueItem->value, 3);
    EXPECT_EQ(w->pendingColorItem, nullptr);
    // A hue: a hue item takes the number, a colour item the hue's entry 16.
    w->pendingColorItem = hueItem;
    // The pending item is set by hand here, so the answer can be tested without opening a picker
    // again.
    w->OnHuePicked(7);
    EXPECT_EQ(hueItem->value, 7);
    w->pendingColorItem = colourItem;
    w->OnHuePicked(7);
    EXPECT_EQ(colourItem->value, 0x0700 + 16);
    // The pick of 7 just above has already cleared the pending item, so 9 has nowhere to go.
    w->OnHuePicked(9);
    EXPECT_EQ(colourItem->value, 0x0700 + 16) << "nothing pending: nothing changes";
    EXPECT_EQ(Option(ColorOption::HighlightColorFriend), 3) << "the copies reach the table only on Apply";
    // Closing the window closes its picker.
    picker->Close();
    // The closed picker has to be released before the next press, so that the press is tested with
    // no earlier picker around.
    CGumpManager::FreeRetired();
    w->HandleLButtonDown(75, 108);
    // A separate reference is needed because the window, and its huePicker member with it, is gone
    // by the time of the last check. It turns false once the picker itself has been freed.
    const GumpRef open(w->huePicker.get());
    ASSERT_TRUE(open);
    w->Close();
    window = nullptr;
    CGumpManager::FreeRetired();
    EXPECT_FALSE(open);
}

TEST_F(OptionsGumpTest, CancelApplyOkayAndDefault) {
    // The "$" at the end of the messenger's key belongs to the setting whose change brings up the
    // restart notice; applying a changed AlwaysRun alone opens no box. The dummy on tab 9 counts
    // as the fourth item.
    const Strings strings = join({{u"Restart to see it"}, tabLines(u"#TAB0"),
                                  {u"Run", u"#CHECKBOX%AlwaysRun", u"Vol", u"#SLIDER[0-255]%SoundVol", u"Msgr", u"#CHECKBOX%EnableMessenger$"},
                                  tabLines(u"#TAB9"), {u"Filter", u"#DUMMY"}});
    // Both lists are filled before the window opens, because the window edits its own rows and
    // writes them back on Apply or Okay.
    CApp::obsceneWords = {u"grob"};
    CApp::ignoreList = {{"Pest", 0x1234}};
    // Cancel: nothing reaches the tables or the lists.
    Option(BoolOption::ObscenityFilter) = 0;
    OptionsGump* w = open(&strings);
    ASSERT_EQ(w->items.size(), 4u);
    auto* run = dynamic_cast<CheckboxOptionItem*>(w->items[0].get());
    ASSERT_NE(run, nullptr);
    // Changes one copy in an item and one in a filter control, so Cancel is seen to drop both
    // sorts.
    run->value = 1;
    w->obscenityToggle->checked = 1;
    w->HandleButtonPress(OptionsGump::BUTTON_CANCEL);
    EXPECT_FALSE(w->IsOpen());
    CGumpManager::FreeRetired();
    window = nullptr;
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 0);
    EXPECT_EQ(Option(BoolOption::ObscenityFilter), 0);
    EXPECT_EQ(CApp::obsceneWords, std::vector<std::u16string>{u"grob"});

    // Apply: the values go in, the window stays with its copies; no restart box.
    w = open(&strings);
    // The pointer is fetched again because the first window, and its items with it, has been
    // freed.
    run = dynamic_cast<CheckboxOptionItem*>(w->items[0].get());
    run->value = 1;
    w->HandleButtonPress(OptionsGump::BUTTON_APPLY);
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 1);
    EXPECT_EQ(run->value, 1);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(CApp::ignoreList, (std::vector<IgnoreEntry>{{"Pest", 0x1234}})) << "the rows go back, \"(new)\" left out";
    // Default resets the tab's copies, not the tables.
    w->HandleButtonPress(OptionsGump::BUTTON_DEFAULT);
    EXPECT_EQ(run->value, 0);
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 1);
    // A restart setting changed: the notice, entry 0.
    auto* messenger = dynamic_cast<CheckboxOptionItem*>(w->items[2].get());
    ASSERT_NE(messenger, nullptr);
    // Flipping the present value guarantees a change whatever the default is; writing a fixed
    // number might leave the setting as it was and bring no notice.
    messenger->value = messenger->value ? 0 : 1;
    w->HandleButtonPress(OptionsGump::BUTTON_OKAY);
    EXPECT_FALSE(w->IsOpen());
    // Cleared before the assertions below: a fatal failure returns at once, and TearDown must not
    // close this window a second time.
    window = nullptr;
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Restart to see it");
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 0) << "Okay applied the reset value";
    CGumpManager::FreeRetired();
}

TEST_F(OptionsGumpTest, DefaultOnTheFilterTab) {
    CApp::obsceneWords = {u"grob", u"snark"};
    Option(BoolOption::ObscenityFilter) = 1;
    // No description is given: the filter page's controls belong to the window and do not come
    // from parsed items.
    OptionsGump* w = open(nullptr);
    w->SetTab(OptionsGump::FILTER_TAB);
    EXPECT_EQ(w->page, OptionsGump::PAGE_FILTER);
    // Two words and one empty row for a new entry. After Default just that empty row is left, and
    // Apply does not store it as a word.
    EXPECT_EQ(w->wordList->RowCount(), 3);
    w->HandleButtonPress(OptionsGump::BUTTON_DEFAULT);
    EXPECT_EQ(w->obscenityToggle->checked, 0);
    EXPECT_EQ(w->wordList->RowCount(), 1) << "one empty row stays";
    w->HandleButtonPress(OptionsGump::BUTTON_APPLY);
    EXPECT_TRUE(CApp::obsceneWords.empty());
    EXPECT_EQ(Option(BoolOption::ObscenityFilter), 0);
}

// The two wrong entries are the password with a letter missing and with one too many, so a
// comparison that stopped at the shorter of the two strings would be caught.
TEST_F(OptionsGumpTest, TheFilterPassword) {
    struct Case {
        const char* name;
        bool on;
        // Null means that nothing is typed and the prompt is not answered; a null `box` likewise
        // means that no message may be waiting.
        const char* typed;
        int page;
        const char* box;
    };
    std::strcpy(Config.filterPassword, "secret");
    const Case cases[] = {
        {"off: the filter page at once", false, nullptr, OptionsGump::PAGE_FILTER, nullptr},
        {"on: the prompt first", true, nullptr, OptionsGump::PAGE_PROMPT, nullptr},
        {"on, a wrong password", true, "secre", OptionsGump::PAGE_PROMPT, "Password incorrect!"},
        {"on, a longer one", true, "secrets", OptionsGump::PAGE_PROMPT, "Password incorrect!"},
        {"on, the right one", true, "secret", OptionsGump::PAGE_FILTER, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch is set before the filter tab is chosen, since choosing the tab decides
        // between the page and the prompt.
        Option(BoolOption::FilterPWOn) = c.on ? 1 : 0;
        OptionsGump* w = open(nullptr);
        w->SetTab(OptionsGump::FILTER_TAB);
        if (c.typed) {
            ASSERT_NE(w->passwordEntry, nullptr);
            w->passwordEntry->SetText(c.typed);
            w->HandleButtonPress(1);
        }
        EXPECT_EQ(w->page, c.page);
        if (c.box) EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), c.box);
        else EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
        // The message box is global and outlives the options window; left open, it would be found
        // by the next case, which may expect none.
        if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
        w->Close();
        window = nullptr;
        CGumpManager::FreeRetired();
    }
}

TEST_F(OptionsGumpTest, TheNewFilterPassword) {
    OptionsGump* w = open(nullptr);
    w->SetTab(OptionsGump::FILTER_TAB);
    w->HandleButtonPress(3);
    EXPECT_EQ(w->page, OptionsGump::PAGE_NEW_PASSWORD);
    w->newPassword[0]->SetText("one");
    // The two entries differ, so the page must stay and the password must not change. The first
    // entry keeps its text after the refusal, which is why just the second is typed again below.
    w->newPassword[1]->SetText("two");
    w->HandleButtonPress(5);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Passwords did not match!");
    EXPECT_EQ(w->page, OptionsGump::PAGE_NEW_PASSWORD);
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
    w->newPassword[1]->SetText("one");
    w->HandleButtonPress(5);
    EXPECT_EQ(w->page, OptionsGump::PAGE_FILTER);
    EXPECT_STREQ(Config.filterPassword, "one");
    EXPECT_STREQ(w->newPassword[0]->GetText(), "") << "the entries do not keep it";
    // Back from the page without a change.
    w->HandleButtonPress(3);
    w->HandleButtonPress(4);
    EXPECT_EQ(w->page, OptionsGump::PAGE_FILTER);
    // The profanity list replaces its cover.
    EXPECT_EQ(w->wordList->page, OptionsGump::PAGE_HIDDEN);
    // The list is shown by moving it from the hidden page to the filter page; a control appears
    // when its page is the window's current one.
    w->HandleButtonPress(2);
    EXPECT_EQ(w->wordList->page, OptionsGump::PAGE_FILTER);
    // Leaving the tab shows page 0.
    w->SetTab(2);
    EXPECT_EQ(w->page, 0);
}

TEST_F(OptionsGumpTest, ScrollingAndTheListBottom) {
    Strings lines = join({{u""}, tabLines(u"#TAB0")});
    // Identical captions and kinds give identical heights, so row positions can be worked out by
    // multiplying `h`.
    for (int i = 0; i < 30; ++i) {
        lines.push_back(u"Run");
        lines.push_back(u"#CHECKBOX%AlwaysRun");
    }
    OptionsGump* w = open(&lines);
    ASSERT_EQ(w->items.size(), 30u);
    // The offset counts items, not pixels, and runs from 0 to 29, so even the last of the 30 items
    // can be brought to the top.
    EXPECT_EQ(w->scrollRange, 29);
    const int32_t h = w->items[0]->Height();
    // Items that fit above y 400 are hit; the next one is neither drawn nor clickable.
    const int32_t fitting = (400 - 104) / h;
    // The division rounds down, which leaves out an item that would cross y 400. If h were 20, 296
    // / 20 would give 14 items ending at 384, and the fifteenth would reach 404.
    int32_t top = 0;
    EXPECT_EQ(w->ItemAt(104 + (fitting - 1) * h, &top), w->items[size_t(fitting - 1)].get());
    EXPECT_EQ(w->ItemAt(104 + fitting * h + 1, &top), nullptr);
    const Bitmap16* b = w->frame(0);
    auto at = [b](int32_t x, int32_t y) { return b->pixels[size_t(y) * b->width + size_t(x)]; };
    // 0x0212 is the flat colour of art 210, the unticked box.
    EXPECT_EQ(at(72, 104 + (fitting - 1) * h + 2), 0x0212) << "the last item that fits is drawn";
    EXPECT_NE(at(72, 104 + fitting * h + 2), 0x0212) << "the next is not";
    // This press lands where the first item that does not fit would have its box. That none of the
    // thirty copies changes shows that clicks follow the same limit as drawing.
    w->HandleLButtonDown(75, 104 + fitting * h + 2);
    w->HandleLButtonUp(75, 104 + fitting * h + 2);
    for (const auto& item : w->items) EXPECT_EQ(static_cast<CheckboxOptionItem*>(item.get())->value, 0);
    // Scrolling: one step down shows it; the steps stop at the range.
    w->ScrollStep(1);
    EXPECT_EQ(w->scrollOffset, 1);
    // With item 0 scrolled off, the last visible place holds the item that did not fit before.
    EXPECT_EQ(w->ItemAt(104 + (fitting - 1) * h + 1, &top), w->items[size_t(fitting)].get());
    w->ScrollStep(0);
    // The second step up comes at offset 0 already and must not go below it.
    w->ScrollStep(0);
    EXPECT_EQ(w->scrollOffset, 0);
    for (int i = 0; i < 40; ++i) w->ScrollStep(1);
    EXPECT_EQ(w->scrollOffset, 29);
    // Thumb moves: p x range / r, and a track of range 0 gives the top.
    w->ScrollTo(50, 100);
    // 50 * 29 / 100 is 14.5, rounded down. In the next call the track length is the divisor, so 0
    // needs its own answer.
    EXPECT_EQ(w->scrollOffset, 14);
    w->ScrollTo(5, 0);
    EXPECT_EQ(w->scrollOffset, 0);
    // The filter and macro tabs have no range.
    w->SetTab(OptionsGump::MACRO_TAB);
    EXPECT_EQ(w->scrollRange, 0);
    EXPECT_EQ(w->page, OptionsGump::PAGE_MACROS);
}

TEST_F(OptionsGumpTest, TabsAndPictures) {
    const Strings strings = join({{u""}, tabLines(u"#TAB0"),
                                  {u"Always run", u"#CHECKBOX%AlwaysRun", u"Volume", u"#SLIDER[0-255]%SoundVol"},
                                  tabLines(u"#TAB1"),
                                  {u"Size", u"#RADIO[small|large]%GamePlayWindowSize", u"Font", u"#UNIFONT%ChatFontNumber"}});
    OptionsGump* w = open(&strings);
    EXPECT_EQ(w->width, 20 + 25 + 555);
    EXPECT_EQ(w->height, 480);
    // Centred on a screen 640 wide, the 600-wide window starts at x 20.
    EXPECT_EQ(w->x, (640 - 600) / 2);
    // A press on tab 1's art selects it.
    w->HandleLButtonDown(w->TabX(1) + 5, OptionsGump::TabY(1) + 5);
    w->HandleLButtonUp(w->TabX(1) + 5, OptionsGump::TabY(1) + 5);
    EXPECT_EQ(w->currentTab, 1);
    w->HandleLButtonDown(w->TabX(7) + 5, OptionsGump::TabY(7) + 5);
    // Checked before the button is released: the press alone selects the tab.
    EXPECT_EQ(w->currentTab, 7);
    w->HandleLButtonUp(0, 0);
    const Bitmap16* b = w->frame(0);
    auto at = [b](int32_t x, int32_t y) { return b->pixels[size_t(y) * b->width + size_t(x)]; };
    EXPECT_EQ(at(w->TabX(7) + 2, OptionsGump::TabY(7) + 2), 0x0400 + 229) << "the current tab's art";
    EXPECT_EQ(at(w->TabX(1) + 2, OptionsGump::TabY(1) + 2), 0x0400 + 220);
    // The frame pointer `b` was taken before this loop and is read again after each Redraw, so the
    // window must go on drawing into the same bitmap.
    for (int tab : {0, 1, 9}) {
        w->SetTab(tab);
        w->Redraw();
        ASSERT_TRUE(kvtest::writeReviewPng555("options_tab" + std::to_string(tab) + ".png", b->data(), w->width, w->height,
                                              b->width));
    }
    // No Redraw follows, so the pixel check below relies on SetTab painting the frame itself.
    w->SetTab(0);
    // Tab 0: the checkbox at (70, 104), the slider's knob at the value's place.
    EXPECT_EQ(at(72, 106), 0x0212);
    // A drag on the slider follows the pointer.
    const int32_t sliderTop = 104 + w->items[0]->Height();
    // The track starts 21 pixels above the item's bottom; the press two pixels lower falls inside
    // its 12-pixel height.
    const int32_t trackY = sliderTop + w->items[1]->Height() - 21;
    w->HandleLButtonDown(71, trackY + 2);
    w->HandleMouseDrag(110, trackY + 2);
    // (110 - 70) * 255 / 80 is 127.5, rounded down to 127.
    EXPECT_EQ(static_cast<SliderOptionItem*>(w->items[1].get())->value, 127);
    w->HandleMouseDrag(500, trackY + 50);
    // The pointer is now past the track's end and 50 pixels below it. The slider holds the drag
    // from the press on, so y no longer matters and x is clamped to the maximum.
    EXPECT_EQ(static_cast<SliderOptionItem*>(w->items[1].get())->value, 255);
    w->HandleLButtonUp(500, trackY + 50);
    EXPECT_EQ(Option(IntOption::SoundVol), GetIntConfigOptionDefault(u"SoundVol"));
}

// The whole screen drawn as the gump manager draws it, written for review.
std::vector<uint16_t> drawScreen(const char* png) {
    uint16_t* screen = BackBuffer::pixels();
    // The back buffer is shared and still holds the previous drawing; without clearing it, pixels
    // from an earlier page could pass for controls of this one.
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_TRUE(kvtest::writeReviewPng555(png, screen, 640, 480, 640));
    // A copy, because the next call clears and redraws the same buffer while the test still holds
    // the earlier shots.
    std::vector<uint16_t> shot(screen, screen + 640 * 480);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shot;
}

TEST_F(OptionsGumpTest, TheFilterPageShowsOnlyItsPage) {
    CApp::ignoreList = {{"Pest", 0x1234}};
    OptionsGump* w = open(nullptr);
    // Turns window coordinates into screen coordinates by adding the window's position, then
    // indexes a row of 640 pixels. The shot is a parameter, so one lambda serves the pictures of
    // the different pages.
    auto at = [w](const std::vector<uint16_t>& shot, int32_t x, int32_t y) {
        return shot[size_t(w->y + y) * 640 + size_t(w->x + x)];
    };
    // Tab 0: no filter control shows.
    const std::vector<uint16_t> general = drawScreen("options_general_screen.png");
    // The points checked on tab 0 are places where the filter tab draws its toggle and its ignore
    // list, so a control shown on the wrong page would be seen here.
    EXPECT_NE(at(general, 128 + 4, 110 + 4), 2151);
    EXPECT_NE(at(general, 291 + 140, 141 + 90), 2433);
    // Tab 9: the toggles, the ignore list, the password button; the word list waits behind its
    // cover.
    w->SetTab(OptionsGump::FILTER_TAB);
    const std::vector<uint16_t> filter = drawScreen("options_filter_screen.png");
    EXPECT_EQ(at(filter, 128 + 4, 242 + 4), 2151) << "the password toggle, off";
    EXPECT_EQ(at(filter, 300 + 28, 242 + 18), 2472) << "the new-password button";
    EXPECT_EQ(at(filter, 291 + 148, 141 + 95), 2433) << "the ignore list";
    EXPECT_NE(at(filter, 122 + 148, 141 + 95), 2431) << "no word list yet";
    // Button 2 uncovers the word list, as in the password test; the pixel that did not show art
    // 2431 before must show it now.
    w->HandleButtonPress(2);
    const std::vector<uint16_t> words = drawScreen("options_words_screen.png");
    EXPECT_EQ(at(words, 122 + 148, 141 + 95), 2431) << "the word list";
    // The new-password page: its entries, not the filter page's toggles.
    w->HandleButtonPress(3);
    const std::vector<uint16_t> fresh = drawScreen("options_new_password_screen.png");
    EXPECT_EQ(at(fresh, 213 + 118, 145 + 18), 0x0440) << "the first entry";
    // The same point showed the password toggle on the filter page, so the new page must replace
    // those controls and not draw over them.
    EXPECT_NE(at(fresh, 128 + 4, 242 + 4), 2151);
}

}  // namespace
