// The appearance screen and the starting-city map: the gender switch and what it hides, the
// style drop-downs through the mouse manager, the preview's and swatches' pixels for each pick,
// the name check, the offered positions, the name hit test and hues, the description blocks,
// the press/idle/release machine, and what the creation fills in and sends.
#include "frontend/CharCreationGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/KVReport.h"
#include "app/config.h"
#include "app/hue.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/ProfessionGump.h"
#include "frontend/VeldMapGump.h"
#include "gumps/BasicGumps.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/HueGumps.h"
#include "gumps/InputControls.h"
#include "gumps/ListControls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/NetTestSupport.h"
#include "platform/Headless.h"
#include "src/LanguageManager.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleControls.h"
#include "support/SampleCreation.h"
#include "support/SampleCursors.h"
#include "support/SampleFonts.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleHues.h"
#include "support/SampleLanguage.h"
#include "support/SampleProfessions.h"
#include "support/TempDir.h"
#include "world/BackBuffer.h"

namespace {

namespace art = kvtest::SampleCreationArt;
using Look = CCharCreationGump;

// Fixture for the appearance screen and the map. The screens, login records, profession flag,
// fonts, hues and language texts are process-wide, so SetUp builds them afresh over a sample
// installation and TearDown undoes them; a test that changes another global has to put it back
// itself.
class CreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::AddSampleControls(data);
        kvtest::AddSampleFrontEnd(data);
        kvtest::AddSampleCursors(data);
        kvtest::AddSampleProfessionArt(data);
        kvtest::AddSampleCreationArt(data);
        // The data set becomes a directory here, and the text, font and hue files below are
        // written into its hd() folder, so this has to come before them.
        world = kvtest::GumpWorld::over(data);
        ASSERT_TRUE(kvtest::WriteSampleLanguage(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleProfessions(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleCityText(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleFonts(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleHues(world->hd()));
        const std::string fonts = kvtest::readFile(world->hd() + "/fonts.mul");
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        const std::string hues = kvtest::readFile(world->hd() + "/hues.mul");
        HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(hues.data()), hues.size());
        // The language files must be on disk before this call: the manager works from what it read
        // at startup, which is why the test that deletes the city text restarts it.
        LanguageManager::startup();
        UnloadUnicodeFonts();
        ResetLoginRecords();
        CustomProfessionChosen = false;
        kvp::headless::clearRecords();
    }
    // The gumps go first, while the fonts, hues and texts they were built with are still loaded,
    // and the installation directory goes last. Closing and freeing are two steps: CloseAllGumps
    // retires the gumps and FreeRetired releases them.
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        UnloadUnicodeFonts();
        LanguageManager::shutdown();
        FontManager::shutdown();
        HueManager::shutdown();
        ResetLoginRecords();
        CustomProfessionChosen = false;
        world.reset();
    }
    // Shows the screen through the same global entry the client uses. The pointer is borrowed:
    // CharCreationScreen keeps the reference, and the pointer must not be used once the gumps are
    // closed and freed.
    Look* openLook() {
        ShowCharCreation();
        return static_cast<Look*>(CharCreationScreen.get());
    }
    // Reaches the map by way of the name check, so LoginSession.PlayerName is filled in as a side
    // effect. Tests that set the profession kind or the city list do so before calling this, since
    // the map picks its starting position when it is built.
    CVeldMapGump* openMap(Look* look) {
        look->nameField->SetText("Elowen");
        look->CheckNameAndContinue();
        return static_cast<CVeldMapGump*>(CityMapScreen.get());
    }
    // Reads the gump's own drawn frame, not the screen, with (x, y) counted from the gump's top
    // left corner. Nothing checks the range, so the point must lie inside the frame.
    static uint16_t pixel(const CGump* g, int32_t x, int32_t y) {
        const Bitmap16* b = g->frame(0);
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    // The colour a grey level of the sample figure takes in a hue (the picker's value).
    static uint16_t tinted(int32_t hue, int level) { return HueManager::GetHue(hue + 1)->colors[level]; }
    // Packs one level into three 5-bit channels: level 16 gives 16384 + 512 + 16 = 0x4210. The
    // level must stay within 0 to 31, or it would spill into the next channel.
    static uint16_t grey(int level) { return uint16_t(level << 10 | level << 5 | level); }
    // A click on a hue picker's first cell in a column: the picker's choice for the screen.
    static void pickHue(Look* look, int32_t which, int32_t column) {
        CHueControlGump* p = look->pickers[which];
        // The picker is made visible by hand, which skips the click on its panel; the mouse path
        // is covered by a test of its own.
        p->visible = 1;
        // The press lands one pixel inside the cell, past both margins, so it cannot fall on the
        // border with the neighbouring column. Only the grid's first row is ever used.
        p->HandleLButtonDown(p->leftMargin + column * p->cellWidth + 1, p->topMargin + 1);
    }
    // Owns the sample installation. Tests read kv.cfg from its hd() folder and one deletes a file
    // there.
    std::unique_ptr<kvtest::GumpWorld> world;
};

// ---- Appearance ----

TEST_F(CreationTest, TheGenderSwitchHidesAndShowsTheFacialHairPartsAndTradesThePanels) {
    Look* look = openLook();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->hairIndex, 1);
    EXPECT_EQ(look->hairItem, 0x203B);
    struct Case {
        int female;
        int facial, pants, skirt, maleButton, femaleButton;
    };
    // Each row is the state after one more switch from a male start, so the first row is female.
    // The third row repeats the first to show that a round trip leaves nothing behind, and it
    // leaves the figure female for the hair cases below.
    const Case cases[] = {{1, 0, 0, 1, 0, 1}, {0, 1, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 1}};
    for (const Case& c : cases) {
        look->SwitchGender();
        SCOPED_TRACE(c.female);
        EXPECT_EQ(look->female, c.female);
        EXPECT_EQ(look->facialChooser->visible, c.facial);
        EXPECT_EQ(look->facialLabel->visible, c.facial);
        EXPECT_EQ(look->panels[Look::PANEL_FACIAL]->visible, c.facial);
        EXPECT_EQ(look->panels[Look::PANEL_PANTS]->visible, c.pants);
        EXPECT_EQ(look->panels[Look::PANEL_SKIRT]->visible, c.skirt);
        EXPECT_EQ(look->maleButton->visible, c.maleButton);
        EXPECT_EQ(look->femaleButton->visible, c.femaleButton);
    }
    // Buns on a female figure; back to male leaves no hair, another style stays.
    struct Hair {
        int32_t index;
        int32_t afterIndex;
        uint16_t afterItem;
    };
    // Style 10 exists only in the female list, whose rows run from 0 to 10 while the male ones end
    // at 9, so switching to male drops it to row 0 with item 0. Style 3 is in both lists and keeps
    // its index.
    for (const Hair& h : {Hair{10, 0, 0}, Hair{3, 3, 0x203D}}) {
        // The previous case ended on a male figure, so each case first returns to female;
        // otherwise the switch below would go the wrong way.
        if (!look->female) look->SwitchGender();
        look->hairChooser->SetNumber(h.index);
        // SetNumber changes the chooser only. The screen takes the choice over in
        // HandleChildClick, so the two calls belong together wherever a test picks a style without
        // opening the list.
        look->HandleChildClick(look->hairChooser);
        look->SwitchGender();
        EXPECT_EQ(look->hairIndex, h.afterIndex) << h.index;
        EXPECT_EQ(look->hairItem, h.afterItem) << h.index;
        EXPECT_STREQ(look->hairChooser->GetText(), Appearance::HAIR[h.afterIndex].name);
    }
}

// Drives the choosers with real press, move and release events in screen coordinates. The cases
// share one screen and run in order: the last one expects the facial choice made by the one before
// it to survive the change of gender.
TEST_F(CreationTest, TheDropDownsOfferTheRowsAndFollowTheHeldButtonThroughTheMouseManager) {
    Look* look = openLook();
    struct Case {
        int female;
        CInputControlGump* Look::*chooser;
        int rows;  // 0: no list
        int pick;
    };
    const Case cases[] = {
        {0, &Look::hairChooser, 10, 4},
        {1, &Look::hairChooser, 11, 10},
        {0, &Look::facialChooser, 8, 2},
        {1, &Look::facialChooser, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.female << " " << c.rows);
        if (look->female != c.female) look->SwitchGender();
        CInputControlGump* chooser = look->*c.chooser;
        chooser->visible = 1;  // a hidden chooser of a female figure still asks, as a stray call would
        int32_t sx = 5, sy = 5;
        // Converts in place: sx and sy go in as a point five pixels inside the chooser and come
        // out as screen coordinates, which is what the mouse manager expects.
        chooser->GumpToScreenCoords(sx, sy);
        MouseManager::OnMouseMove(sx, sy);
        MouseManager::OnLButtonDown(sx, sy);
        // An opened list takes the mouse capture, so the capture tells whether a list came up. The
        // cast gives null both when nothing is captured and when the capture is some other gump.
        auto* list = dynamic_cast<CFixedListBoxControlGump*>(MouseManager::GetCapture());
        if (!c.rows) {
            EXPECT_EQ(list, nullptr);
            MouseManager::OnLButtonUp(sx, sy);
            // The 2 is the pick of the preceding case, so reordering the cases would break this
            // check.
            EXPECT_EQ(look->facialIndex, 2) << "the choice stays";
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count, c.rows);
        EXPECT_TRUE(list->targetField.is(chooser));
        // The held button drags down to the row, then lets go there.
        int32_t lx = 10, ly = 0;
        // Moves down one pixel at a time until the wanted row is selected, so the test needs no
        // knowledge of the row height. The 200 extra pixels let the pointer pass below the list's
        // edge. ly keeps the row's position for the release and the press that follow.
        for (ly = 0; ly < list->height + 200; ++ly) {
            int32_t px = lx, py = ly;
            list->GumpToScreenCoords(px, py);
            MouseManager::OnMouseMove(px, py);
            // The drag is processed in Update, so it has to run after each move before the
            // selection is read.
            MouseManager::Update();
            if (list->selected == c.pick) break;
        }
        ASSERT_EQ(list->selected, c.pick);
        int32_t px = lx, py = ly;
        list->GumpToScreenCoords(px, py);
        // The release leaves the list open on its row; the press there chooses it.
        MouseManager::OnLButtonUp(px, py);
        EXPECT_TRUE(list->IsOpen());
        MouseManager::OnLButtonDown(px, py);
        MouseManager::OnLButtonUp(px, py);
        if (c.chooser == &Look::hairChooser) {
            EXPECT_EQ(look->hairIndex, c.pick);
            EXPECT_EQ(look->hairItem, Appearance::HAIR[c.pick].femaleItem);
        } else {
            EXPECT_EQ(look->facialIndex, c.pick);
            EXPECT_EQ(look->facialItem, Appearance::FACIAL_HAIR[c.pick].maleItem);
        }
        EXPECT_STREQ(chooser->GetText(), c.chooser == &Look::hairChooser ? Appearance::HAIR[c.pick].name
                                                                          : Appearance::FACIAL_HAIR[c.pick].name);
    }
}

// Compares drawn pixels with the colours the current hues should give. The picks add up on one
// screen, so after every step all parts are checked again, which also catches a pick that disturbs
// another part.
TEST_F(CreationTest, ThePreviewAndTheSwatchesFollowEachPick) {
    Look* look = openLook();
    const int32_t ax = Look::ANCHOR_X, ay = Look::ANCHOR_Y;
    // Picks in turn; after each every part's probe and swatch is checked.
    struct Step {
        const char* what;
        int32_t which;  // a picker, -1 the gender, -2 a beard
        int32_t column;
    };
    // The start step's -3 matches none of the branches and checks the untouched screen. The beard
    // comes before its hue so that there is something to tint, and the female figure comes last
    // because she has no beard and no facial swatch.
    const Step steps[] = {{"start", -3, 0},  {"skin", Look::SKIN, 3},   {"shirt", Look::SHIRT, 2},
                          {"pants", Look::PANTS, 4}, {"hair", Look::HAIR, 5}, {"beard", -2, 0},
                          {"facial hue", Look::FACIAL, 1}, {"female", -1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.which >= 0) pickHue(look, s.which, s.column);
        if (s.which == -1) look->SwitchGender();
        if (s.which == -2) {
            look->facialChooser->SetNumber(3);
            look->HandleChildClick(look->facialChooser);
        }
        const int32_t* h = look->hues;
        if (s.which >= 0) {
            EXPECT_EQ(h[s.which], look->pickers[s.which]->selectedHue);
        }
        // Skin hue 0 means untinted, so the figure keeps its plain grey there. Other values go
        // through tinted, which looks up the entry one above the picker's value: a pick of 7 reads
        // hue 8.
        EXPECT_EQ(pixel(look, ax + art::SKIN_PROBE_X, ay + art::SKIN_PROBE_Y),
                  h[Look::SKIN] ? tinted(h[Look::SKIN], art::BODY_LEVEL) : grey(art::BODY_LEVEL));
        EXPECT_EQ(pixel(look, ax + art::SHIRT_PROBE_X, ay + art::SHIRT_PROBE_Y), tinted(h[Look::SHIRT], art::SHIRT_LEVEL));
        EXPECT_EQ(pixel(look, ax + art::LEGS_PROBE_X, ay + art::LEGS_PROBE_Y), tinted(h[Look::PANTS], art::LEGS_LEVEL));
        EXPECT_EQ(pixel(look, ax + art::HAIR_PROBE_X, ay + art::HAIR_PROBE_Y), tinted(h[Look::HAIR], art::HAIR_LEVEL));
        const bool beard = !look->female && look->facialItem;
        if (beard) {
            EXPECT_EQ(pixel(look, ax + art::BEARD_PROBE_X, ay + art::BEARD_PROBE_Y),
                      tinted(h[Look::FACIAL], art::BEARD_LEVEL));
        }
        // Indexed like hues and pickers, not by place on the screen: from top to bottom the rows
        // stand at 154, 199, 244, 289 and 334, 45 apart. Index 3, at 199, is the shirt's row,
        // which the mouse test probes at (600, 215).
        const int32_t swatchY[5] = {154, 289, 334, 199, 244};
        for (int32_t i = 0; i < 5; ++i) {
            const uint16_t at = pixel(look, Look::SWATCH_X + 60, swatchY[i] + 12);
            if (i == Look::FACIAL && look->female) {
                EXPECT_NE(at, tinted(h[i], Look::SWATCH_RAMP_INDEX)) << "no facial swatch for a female figure";
                continue;
            }
            EXPECT_EQ(at, tinted(h[i], Look::SWATCH_RAMP_INDEX)) << i;
            // The first and last corner must match the middle, which pins the swatch's position
            // and its full width and height.
            EXPECT_EQ(pixel(look, Look::SWATCH_X, swatchY[i]), at) << i;
            EXPECT_EQ(pixel(look, Look::SWATCH_X + Look::SWATCH_WIDTH - 1, swatchY[i] + Look::SWATCH_HEIGHT - 1), at) << i;
        }
    }
    const Bitmap16* face = look->frame(0);
    kvtest::writeReviewPng555("charcreation_preview.png", face->data(), face->width, face->height, face->width);
}

// Goes through the mouse manager and the back buffer instead of calling the picker, because what
// matters is what is left on the screen after the pick. The frames are drawn three times: before
// the grid opens, while it is open and after a choice.
TEST_F(CreationTest, APickThroughTheMouseTakesThePickersGridOffTheScreen) {
    Look* look = openLook();
    uint16_t* screen = BackBuffer::pixels();
    auto draw = [&](const char* png) {
        // Clearing first means that a grid left over from the previous drawing cannot be mistaken
        // for one drawn now.
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    };
    // Reads the composed screen, while pixel reads the appearance gump alone. The gump fills the
    // screen from (0, 0), so the same coordinates serve both, and a difference means that
    // something is drawn over it.
    auto at = [&](int32_t x, int32_t y) { return screen[y * 640 + x]; };
    auto clickAt = [](int32_t x, int32_t y) {
        MouseManager::OnMouseMove(x, y);
        // Update runs after the move so that the manager knows what is under the pointer before
        // the press, and again at the end so that the release is fully handled before the next
        // drawing.
        MouseManager::Update();
        MouseManager::OnLButtonDown(x, y);
        MouseManager::OnLButtonUp(x, y);
        MouseManager::Update();
    };
    // Probes on the grid's area: inside the right frame below the last swatch, and on the
    // shirt's swatch beside its label.
    struct Probe {
        int32_t x, y;
    };
    const Probe probes[] = {{600, 395}, {560, 380}, {600, 215}, {500, 170}};
    draw("charcreation_pick_closed.png");
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), pixel(look, p.x, p.y)) << "no grid at the start";
    clickAt(520, 200);  // the "Shirt Color" panel
    ASSERT_EQ(look->pickers[Look::SHIRT]->visible, 1);
    draw("charcreation_pick_open.png");
    int gridShown = 0;
    // Adds one for each probe that differs from the gump beneath, so the grid must cover all four
    // points.
    for (const Probe& p : probes) gridShown += at(p.x, p.y) != pixel(look, p.x, p.y);
    EXPECT_EQ(gridShown, int(std::size(probes))) << "the open grid covers the panel";
    // This point lies inside the open grid, so the click chooses a hue and closes the picker.
    clickAt(540, 170);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(look->pickers[i]->visible, 0) << i;
    EXPECT_EQ(look->hues[Look::SHIRT], look->pickers[Look::SHIRT]->selectedHue);
    draw("charcreation_pick_done.png");
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), pixel(look, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(at(600, 215), tinted(look->hues[Look::SHIRT], Look::SWATCH_RAMP_INDEX)) << "the picked swatch shows";
}

// HandleEnter hides the screen whether the name is refused or accepted; then either a message box
// or the map takes its place. "Al" shows that two letters are enough, and "Elowen" that a second
// accepted name reuses the map.
TEST_F(CreationTest, TheNameCheckRefusesShortAndUnacceptableNamesAndBuildsTheMapOnce) {
    Look* look = openLook();
    struct Case {
        const char* name;
        const char* box;  // null: accepted
    };
    const Case cases[] = {
        {"", "Your character name is too short."},
        {"A", "Your character name is too short."},
        {"Lord Ann", "Unacceptable name."},
        {"Al", nullptr},
        {"Elowen", nullptr},
    };
    GumpRef firstMap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the screen hidden, so without this the visibility check below
        // would pass even if HandleEnter did nothing.
        look->visible = 1;
        look->nameField->SetText(c.name);
        look->HandleEnter();
        EXPECT_EQ(look->visible, 0);
        if (c.box) {
            EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), c.box);
            ASSERT_TRUE(CGumpManager::waitingGump);
            // Closing the box clears the waiting text; the accepted names further down expect none
            // to be open.
            CGumpManager::waitingGump->Close();
            continue;
        }
        EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
        EXPECT_STREQ(LoginSession.PlayerName, c.name);
        ASSERT_TRUE(CityMapScreen);
        if (!firstMap) firstMap = CityMapScreen;
        EXPECT_EQ(CityMapScreen.id(), firstMap.id()) << "one map for the creation";
    }
}

// Going back from the map drops the map but only hides or shows the appearance screen, so gender,
// name and hues survive. The same holds one step further back: after the profession screen,
// ShowCharCreation brings up the existing screen, as its unchanged id shows.
TEST_F(CreationTest, BackFromTheMapKeepsTheChoicesAndBackFromTheLookShowsTheProfessions) {
    Look* look = openLook();
    look->SwitchGender();
    pickHue(look, Look::SHIRT, 6);
    const int32_t shirt = look->hues[Look::SHIRT];
    CVeldMapGump* map = openMap(look);
    ASSERT_NE(map, nullptr);
    map->Back();
    EXPECT_FALSE(CityMapScreen);
    EXPECT_EQ(look->visible, 1);
    EXPECT_STREQ(look->nameField->GetText(), "Elowen");
    EXPECT_EQ(look->female, 1);
    EXPECT_EQ(look->hues[Look::SHIRT], shirt);
    look->HandleEscape();
    EXPECT_EQ(look->visible, 0);
    ASSERT_TRUE(ProfessionScreen);
    EXPECT_EQ(ProfessionScreen->visible, 1);
    ShowCharCreation();
    EXPECT_EQ(CharCreationScreen.id(), look->id()) << "the same screen shows again";
    EXPECT_EQ(look->visible, 1);
}

// ---- The map ----

class MapTest : public CreationTest {
protected:
    CVeldMapGump* open() { return openMap(openLook()); }
    // The city numbers start at 10 so that a position and the number sent for it cannot be
    // confused: position 3 is city 13. A count of 0 stands for a shard that sent no list.
    static void setCities(int count) {
        CharacterListInfo.CityCount = count;
        CharacterListInfo.CityIndexes.clear();
        CharacterListInfo.CityTexts.clear();
        for (int i = 0; i < count; ++i) {
            CharacterListInfo.CityIndexes.push_back(10 + i);
            CharacterListInfo.CityTexts.push_back("City: Inn");
        }
    }
    // Collected in ascending order, so the expected lists must be sorted too.
    static std::vector<int> offered() {
        std::vector<int> v;
        for (int i = 0; i < CVeldMapGump::CITY_COUNT; ++i)
            if (CVeldMapGump::IsOffered(i)) v.push_back(i);
        return v;
    }
    // A point inside the name of position i.
    static void nameCentre(int i, int32_t& x, int32_t& y) {
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(CVeldMapGump::NAME_FONT, CVeldMapGump::CITIES[i].name, &w, &h, &b);
        // The point is half the drawn width to the right and one pixel above the name's y, well
        // inside the hit area, which reaches a full text height above and below y.
        x = CVeldMapGump::CITIES[i].x + w / 2;
        y = CVeldMapGump::CITIES[i].y - 1;
    }
};

// Two rules combine. A stock profession is offered positions 1 to 4 and a custom one all nine; a
// city list that is not empty then cuts off the positions at or beyond its count. With a stock
// profession and two cities only position 1 is left.
TEST_F(MapTest, TheOfferedPositionsFollowTheProfessionKindAndTheCityList) {
    struct Case {
        bool custom;
        int cities;
        std::vector<int> offered;
        int start;
    };
    // The start is position 2 where it is offered and otherwise the first offered one: {1} starts
    // at 1 and {0, 1} at 0.
    const Case cases[] = {
        {false, 0, {1, 2, 3, 4}, 2},
        {true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2},
        {true, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2},
        {true, 5, {0, 1, 2, 3, 4}, 2},
        {false, 2, {1}, 1},
        {true, 2, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.custom << " " << c.cities);
        CustomProfessionChosen = c.custom;
        setCities(c.cities);
        EXPECT_EQ(offered(), c.offered);
        // Built directly for each case, since the starting position and the drawn names follow
        // from the flag and the city list at construction. Both are therefore set first.
        CVeldMapGump map(CVeldMapGump::MAP_ART, nullptr);
        EXPECT_EQ(map.selected, c.start);
        EXPECT_STREQ(map.selectedName, CVeldMapGump::CITIES[c.start].name);
        for (int i = 0; i < CVeldMapGump::CITY_COUNT; ++i) {
            int32_t x = 0, y = 0;
            nameCentre(i, x, y);
            const bool isOffered = std::find(c.offered.begin(), c.offered.end(), i) != c.offered.end();
            EXPECT_EQ(CVeldMapGump::CityAt(x, y), isOffered ? i : -1) << i;
            // A name is drawn only when offered: its marker shows at the marker point.
            const uint16_t marker = pixel(&map, CVeldMapGump::CITIES[i].markerX + 4, CVeldMapGump::CITIES[i].markerY + 4);
            const uint16_t lit = 0x7FE0, plain = 0x5EF7;
            if (isOffered) {
                EXPECT_EQ(marker, i == c.start ? lit : plain) << i;
            } else {
                EXPECT_NE(marker, lit) << i;
                EXPECT_NE(marker, plain) << i;
            }
        }
    }
}

// The custom profession with no city list offers all nine positions, so each name can be hit and
// drawn.
TEST_F(MapTest, TheHitTestCoversEachNamesExtentAndTheNamesTakeTheirHues) {
    CustomProfessionChosen = true;
    CVeldMapGump* map = open();
    for (int i = 0; i < CVeldMapGump::CITY_COUNT; ++i) {
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(CVeldMapGump::NAME_FONT, CVeldMapGump::CITIES[i].name, &w, &h, &b);
        const CVeldMapGump::City& c = CVeldMapGump::CITIES[i];
        struct Probe {
            int32_t x, y;
            bool inside;
        };
        // The hit area includes its edges. For a name 40 wide and 10 high at (100, 50), x from 100
        // to 140 and y from 40 to 60 hit, while 99, 141, 39 and 61 miss.
        const Probe probes[] = {{c.x, c.y - h, true},      {c.x + w, c.y + h, true}, {c.x - 1, c.y, false},
                                {c.x + w + 1, c.y, false}, {c.x, c.y - h - 1, false}, {c.x, c.y + h + 1, false}};
        for (const Probe& p : probes) {
            const int32_t at = CVeldMapGump::CityAt(p.x, p.y);
            if (p.inside) {
                EXPECT_EQ(at, i) << c.name << " " << p.x << "," << p.y;
            } else {
                // Just outside one name may already be inside a neighbour's area, so the check
                // only excludes this position and does not ask for -1.
                EXPECT_NE(at, i) << c.name << " " << p.x << "," << p.y;
            }
        }
    }
    // The hues: highlighted 1153, hovered 153, the rest 88, as the font draws them.
    int32_t x = 0, y = 0;
    nameCentre(5, x, y);
    map->HandleMouseMove(x, y);
    EXPECT_EQ(map->hovered, 5);
    struct Case {
        int position, hue;
    };
    // One position for each state: 2 is the map's default selection, 5 was hovered just above, and
    // 7 is neither.
    for (const Case& c : {Case{2, 1153}, Case{5, 153}, Case{7, 88}}) {
        const CVeldMapGump::City& city = CVeldMapGump::CITIES[c.position];
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(CVeldMapGump::NAME_FONT, city.name, &w, &h, &b);
        // The name is drawn alone on an empty bitmap by the same font routine, and its pixels are
        // then looked up on the map. Empty pixels are passed over because the map's art shows
        // through there.
        Bitmap16 expected(uint16_t(640), uint16_t(480));
        FontManager::DrawStringBufEllips(city.x, city.y, CVeldMapGump::NAME_FONT, c.hue, city.name, expected.data(),
                                         expected.width, KVRect{city.x, city.y - b, 640, city.y - b + h});
        int compared = 0;
        for (int32_t yy = city.y - b; yy < city.y - b + h; ++yy)
            for (int32_t xx = city.x; xx < city.x + w; ++xx) {
                const uint16_t e = expected.pixels[size_t(yy) * 640 + size_t(xx)];
                if (!e) continue;
                ++compared;
                EXPECT_EQ(pixel(map, xx, yy), e) << city.name << " " << xx << "," << yy;
            }
        // Guards against a comparison that passes because no pixel was drawn at all.
        EXPECT_GT(compared, 10) << city.name;
    }
    const Bitmap16* face = map->frame(0);
    kvtest::writeReviewPng555("charcreation_map.png", face->data(), face->width, face->height, face->width);
}

// Covers the text lookup for all positions, then what happens when it fails: the selection still
// moves, but the description keeps its old text and its old box.
TEST_F(MapTest, TheDescriptionIsTheBlockOfThePositionAndAMissingOneKeepsTheText) {
    const auto& texts = kvtest::SampleCityTexts();
    for (int i = 0; i < CVeldMapGump::CITY_COUNT; ++i) {
        std::u16string text;
        ASSERT_TRUE(CVeldMapGump::DescriptionOf(i, text)) << i;
        // Each position owns three entries, of which the second and third sort as title and body
        // here: position 0 uses 2 and 3, position 1 uses 5 and 6, and position 8 uses 26 and 27. A
        // blank line joins the two.
        EXPECT_EQ(text, texts[size_t(2 + 3 * i)] + u"\n\n" + texts[size_t(3 + 3 * i)]) << i;
    }
    std::u16string kept = u"kept";
    // Positions end at 8, so 9 has no block. The call reports that and leaves the caller's string
    // alone.
    EXPECT_FALSE(CVeldMapGump::DescriptionOf(9, kept));
    EXPECT_EQ(kept, u"kept");
    CustomProfessionChosen = true;
    CVeldMapGump* map = open();
    map->Select(4);
    std::u16string four;
    CVeldMapGump::DescriptionOf(4, four);
    EXPECT_EQ(map->descriptionText, four);
    ASSERT_NE(map->description, nullptr);
    // Without the section the old box and text stay.
    ASSERT_EQ(std::remove((world->hd() + "/citytext.enu").c_str()), 0);
    LanguageManager::shutdown();
    LanguageManager::startup();
    HTMLBox* before = map->description;
    map->Select(6);
    EXPECT_EQ(map->selected, 6);
    EXPECT_EQ(map->descriptionText, four);
    // The same pointer shows that the box was kept and not replaced by an equal one.
    EXPECT_EQ(map->description, before);
}

// The clock is set by hand, so the spacing of the clicks is exact: 100 ticks apart they form a
// double click, 1000 apart they are two single ones. The character is created on the second
// release, not on the second press.
TEST_F(MapTest, ADoubleClickSelectsOnItsFirstPressAndCreatesOnItsSecondRelease) {
    CustomProfessionChosen = true;
    setCities(9);
    CVeldMapGump* map = open();
    kvp::headless::setTick(1000);
    int32_t x = 0, y = 0;
    nameCentre(6, x, y);
    map->HandleLButtonDown(x, y);
    EXPECT_EQ(map->selected, 6);
    EXPECT_EQ(map->highlighted, 6);
    map->HandleLButtonUp(x, y);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "one click creates nothing";
    kvp::headless::setTick(1100);
    map->HandleMouseIdle();
    map->HandleLButtonDown(x, y);
    EXPECT_EQ(map->clickCount, 2);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "the second press creates nothing yet";
    map->HandleLButtonUp(x, y);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Creating character... ");
    // Position 6 is city 16, as setCities numbers the cities from 10.
    EXPECT_EQ(NewCharacter.StartCity, 16);
    // Two slow clicks are two first presses.
    CGumpManager::waitingGump->Close();
    // The clock jumps far past the earlier double click so that this press cannot be joined to it.
    kvp::headless::setTick(5000);
    map->HandleLButtonDown(x, y);
    map->HandleLButtonUp(x, y);
    kvp::headless::setTick(6000);
    map->HandleMouseIdle();
    map->HandleLButtonDown(x, y);
    map->HandleLButtonUp(x, y);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
}

// A press that is still down after a second's worth of ticks turns into a hold: the click count
// drops to 0, and idle calls start selecting the pressed city again. Its release then counts as no
// click.
TEST_F(MapTest, AHeldButtonSelectsTheCityUnderThePressAgainEverySecondIdle) {
    CustomProfessionChosen = true;
    CVeldMapGump* map = open();
    kvp::headless::setTick(1000);
    int32_t x = 0, y = 0;
    nameCentre(7, x, y);
    map->HandleLButtonDown(x, y);
    EXPECT_EQ(map->selected, 7);
    kvp::headless::setTick(2000);
    map->HandleMouseIdle();
    EXPECT_EQ(map->held, 1);
    EXPECT_EQ(map->clickCount, 0);
    // Something else selects the map's position meanwhile; the held press takes it back on the
    // second idle call.
    const std::vector<int> expected = {3, 7, 3, 7};
    // A 3 marks a pass in which something else moves the selection. Those passes make two idle
    // calls, which include a reselecting one at whichever phase the counter stands; the others
    // make one call, so the phase shifts from pass to pass.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == 3) map->Select(3);
        map->HandleMouseIdle();
        if (i % 2 == 0) map->HandleMouseIdle();
        EXPECT_EQ(map->selected, 7) << i;
    }
    map->HandleLButtonUp(x, y);
    EXPECT_EQ(map->held, 0);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "a held press creates nothing";
}

// Follows the creation up to the saved settings, without a connection. The new character takes the
// lowest slot from 0 to 4 that no row uses; with all five taken, the creation stops before it
// touches the record.
TEST_F(MapTest, TheCreationFillsTheRecordPicksTheSlotAndSavesTheDirectives) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int32_t>> rows;  // name, slot key
        int cities;
        int position;
        int slot;     // -1: no free slot
        int city;
    };
    // Keys 0 and 2 leave slot 1. Keys 6 and -1 lie outside the slots and occupy none, so only key
    // 0 counts and slot 1 is free again. Position 3 becomes city 13, and without a city list the
    // record gets 255.
    const Case cases[] = {
        {"keys 0 and 2", {{"Aldric", 0}, {"Brenna", 2}}, 9, 3, 1, 13},
        {"no cities", {}, 0, 2, 0, 255},
        {"keys out of range are passed over", {{"X", 6}, {"Y", -1}, {"Z", 0}}, 9, 2, 1, 12},
        {"five characters", {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4}}, 9, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        ResetLoginRecords();
        CustomProfessionChosen = true;
        setCities(c.cities);
        auto* rows = new CCharSelectGump;
        rows->Attach(nullptr);
        CharScreen = rows;
        for (const auto& [name, key] : c.rows) rows->AddRow(name, key);
        // Written per row after AddRow so that the keys stand exactly as the case gives them,
        // including the ones out of range. The creation finds the used slots through CharScreen.
        for (size_t i = 0; i < c.rows.size(); ++i) rows->slotKeys[i] = c.rows[i].second;
        Look* look = openLook();
        look->SwitchGender();
        look->hairChooser->SetNumber(10);
        look->HandleChildClick(look->hairChooser);
        pickHue(look, Look::SKIN, 2);
        pickHue(look, Look::SHIRT, 3);
        CVeldMapGump* map = openMap(look);
        map->Select(c.position);
        // A marker no case would produce, so the refused creation can be shown to have left the
        // field alone.
        NewCharacter.StartCity = 77;
        map->CreateCharacter();
        if (c.slot < 0) {
            EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "You already have 5 characters.");
            EXPECT_EQ(NewCharacter.StartCity, 77) << "nothing is filled in";
            continue;
        }
        EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Creating character... ");
        EXPECT_EQ(NewCharacter.Female, 1);
        EXPECT_EQ(NewCharacter.HairStyle, 0x2046);
        EXPECT_EQ(NewCharacter.FacialHairStyle, 0);
        // The screen's hues count from 0 and the record's from 1, hence the added one here and for
        // the other four parts.
        EXPECT_EQ(NewCharacter.SkinHue, look->hues[Look::SKIN] + 1);
        EXPECT_EQ(NewCharacter.ShirtHue, look->hues[Look::SHIRT] + 1);
        EXPECT_EQ(NewCharacter.PantsHue, look->hues[Look::PANTS] + 1);
        EXPECT_EQ(NewCharacter.HairHue, look->hues[Look::HAIR] + 1);
        EXPECT_EQ(NewCharacter.FacialHairHue, look->hues[Look::FACIAL] + 1);
        EXPECT_EQ(NewCharacter.StartCity, c.city);
        EXPECT_EQ(NewCharacter.SelectedSlot, uint32_t(c.slot));
        EXPECT_EQ(LoginSession.SelectedSlot, c.slot);
        EXPECT_STREQ(CharacterListInfo.CharacterNames[c.slot], "Elowen");
        EXPECT_EQ(LoginSession.EmoteHue, 90);
        EXPECT_EQ(LoginSession.SpeechHue, 549);
        const std::string cfg = kvtest::readFile(world->hd() + "/kv.cfg");
        EXPECT_NE(cfg.find("PlayerName=Elowen"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("DefaultChar=" + std::to_string(c.slot)), std::string::npos) << cfg;
    }
}

// Runs the creation over a real loopback socket and compares the whole packet. The own address is
// fixed because it appears both in the seed and in the packet; it and the key constants are global
// and are put back at the end.
TEST_F(MapTest, TheCreationReachesALoopbackPeerByteForByte) {
    // The client's own send path: the map's creation, the login step and the connection's
    // keystream, to a scripted peer that deciphers what arrives. The expected packet is laid
    // out field by field here, apart from the client's builder.
    using namespace nettest;
    kvp::sockets::setOwnIPv4(kOwnAddress);
    ASSERT_TRUE(SetLoginKeyConstants(clientKeyText(kKeysA)));
    struct Case {
        const char* what;
        bool female;
        int hair, beard;
        int position;
        uint16_t hairItem, beardItem;
    };
    const Case cases[] = {
        {"a female figure with Buns", true, 10, 0, 2, 0x2046, 0},
        {"a bearded male", false, 2, 6, 3, 0x203C, 0x204C},
        {"the custom choice with nine cities, the last city", false, 0, 0, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        // gameConnection is a plain pointer into an entry that ServerConnections owns, so the two
        // are always cleared together; otherwise it would point at a freed socket.
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        shard::ScriptedShard peer;
        ASSERT_TRUE(peer.listen());
        peer.start(script(shardKeyStep(kKeysA) + "accept\nseed " + seedHex(kOwnAddress) + "\nexpect 0x00 5000\n"));
        auto entry = std::make_unique<ServerConnection>();
        entry->connection = std::make_unique<CClientSock>();
        // Taken before the entry is moved into the list. Moving the unique_ptr does not move the
        // socket, so the pointer stays valid.
        CApp::gameConnection = entry->connection.get();
        ServerConnections::add(std::move(entry));
        ASSERT_TRUE(CApp::gameConnection->Connect(kLoopback, peer.port()));

        CustomProfessionChosen = true;
        setCities(9);
        // What the profession screen and the shard choice leave.
        NewCharacter.Strength = 45;
        // The attributes, skills, skill values and shard index are all different numbers, so two
        // swapped fields cannot produce the same bytes.
        NewCharacter.Dexterity = 35;
        NewCharacter.Intelligence = 10;
        NewCharacter.Skill1 = 27;
        NewCharacter.Skill1Value = 50;
        NewCharacter.Skill2 = 40;
        NewCharacter.Skill2Value = 30;
        NewCharacter.Skill3 = 5;
        NewCharacter.Skill3Value = 20;
        NewCharacter.ShardIndex = 7;
        Look* look = openLook();
        // The gender comes before the styles, since Buns is only offered to a female figure and a
        // switch can reset the hair.
        if (c.female) look->SwitchGender();
        look->hairChooser->SetNumber(c.hair);
        look->HandleChildClick(look->hairChooser);
        look->facialChooser->SetNumber(c.beard);
        look->HandleChildClick(look->facialChooser);
        pickHue(look, Look::SKIN, 2);
        pickHue(look, Look::HAIR, 4);
        pickHue(look, Look::FACIAL, 1);
        pickHue(look, Look::PANTS, 1);
        pickHue(look, Look::SHIRT, 5);
        CVeldMapGump* map = openMap(look);
        map->Select(c.position);
        // Read before the creation, because the packet is expected to carry a login count one
        // above the value held at this point.
        const uint32_t counter = uint32_t(Config.clientLogin + 1);
        const uint32_t mask = CApp::GetMapFileMask();
        map->CreateCharacter();
        EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Creating character... ");

        const int32_t* h = look->hues;
        shard::PacketWriter want(0x00);
        want.u32(0xEDEDEDED).u16(0xFFFF).u16(0xFFFF).u8(0).ascii("Elowen", 30);
        // The login block: the map mask low byte first at 5, the login counter at 10.
        shard::Bytes block(30, 0);
        block[5] = uint8_t(mask);
        block[6] = uint8_t(mask >> 8);
        // The counter goes high byte first, the opposite of the mask above: a count of 1 gives 0,
        // 0, 0, 1 at 10 to 13.
        for (int i = 0; i < 4; ++i) block[size_t(10 + i)] = uint8_t(counter >> (24 - 8 * i));
        want.raw(block);
        want.u8(c.female ? 1 : 0).u8(45).u8(35).u8(10).u8(27).u8(50).u8(40).u8(30).u8(5).u8(20);
        want.u16(uint16_t(h[Look::SKIN] + 1)).u16(c.hairItem).u16(uint16_t(h[Look::HAIR] + 1));
        want.u16(c.female ? 0 : c.beardItem).u16(uint16_t(h[Look::FACIAL] + 1));
        want.u8(7).u8(uint8_t(10 + c.position)).u32(0).u32(kOwnAddress);
        want.u16(uint16_t(h[Look::PANTS] + 1)).u16(uint16_t(h[Look::SHIRT] + 1));
        const shard::Bytes expected = want.finish();
        // The parts add up to 40 for the head with the name, 30 for the login block, 10 for
        // gender, attributes and skills, 10 for skin, hair and beard, 10 for shard, city, zero and
        // address, and 4 for the clothes.
        ASSERT_EQ(expected.size(), 104u);

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The client side only moves when it is polled, so this loop does the sending while the
        // peer waits. The deadline turns a stalled exchange into a failure of finish below and not
        // an endless wait.
        while (!peer.done() && std::chrono::steady_clock::now() < end) {
            PollServerConnections();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(peer.finish()) << peer.failure();
        ASSERT_EQ(peer.received().size(), 1u);
        EXPECT_EQ(hex(peer.received()[0]), hex(expected));
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
    }
    ForgetLoginKeyConstants();
    kvp::sockets::setOwnIPv4(0);
}

}  // namespace
