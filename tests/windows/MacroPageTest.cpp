// The macro page of the options window: the action rows (no empty row under ten actions, the
// empty row coming back on a removal, a choice on the empty row adding one, "(NONE)" removing
// a row, the scroll buttons), the macro buttons, the key field's captured key, and Apply's
// macro step.
#include "windows/MacroPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/MainWindow.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/ListControls.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Events.h"
#include "platform/Keys.h"
#include "support/ConfigScratch.h"
#include "support/GumpFixture.h"
#include "support/MacroFiles.h"
#include "support/ReviewPng.h"
#include "windows/OptionsGump.h"

namespace {

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a = {{2443, 120, 20}, {2445, 110, 20}, {2446, 140, 20}};
    for (int art = 2435; art <= 2438; ++art) a.push_back({art, 8, 10});
    for (int art = 2460; art <= 2471; ++art) a.push_back({art, 50, 20});
    for (int art = 2151; art <= 2154; ++art) a.push_back({art, 16, 16});
    return a;
}

CMacro macroOf(uint8_t scan, const std::vector<const char*>& lines) {
    CMacro m;
    m.keyData = uint32_t(scan) << 16;
    m.virtualKey = kvp::vkFromScanCode(scan);
    for (const char* l : lines) ParseMacroAction(l, m.actions[size_t(m.actionCount++)]);
    return m;
}

class MacroPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(arts());
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789()"));
        LoadUnicodeFont();
        FreeMacros();
        ConnectGumpDisplayLinks();
        ConnectMacroLinks();
        ConnectMacroPageLinks();
    }
    void TearDown() override {
        EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0) << kvtest::ConfigScratch::lastFatal();
        if (window.get()) window->Close();
        CGumpManager::FreeRetired();
        FreeMacros();
        ResetDisplayLinks();
        world.reset();
        UnloadUnicodeFonts();
    }
    OptionsGump* open() {
        auto* w = new OptionsGump();
        w->Attach(nullptr);
        window = GumpRef(w);
        return w;
    }
    static std::vector<int32_t> types(const OptionsGump& w) {
        std::vector<int32_t> out;
        for (const CMacroCmdGump* r : w.macroPanel->Rows()) out.push_back(r->Type());
        return out;
    }
    static std::vector<int32_t> shown(const OptionsGump& w) {
        std::vector<int32_t> out;
        for (const CMacroCmdGump* r : w.macroPanel->Rows()) out.push_back(r->visible);
        return out;
    }
    // The pop-up list's choice of id on the row's chooser, as the list writes it.
    static void choose(CInputControlGump* field, int32_t id, const char* text) {
        field->SetNumber(id);
        field->SetText(text);
        field->parent->HandleChildClick(field);
    }
    static const CMacro& current(const OptionsGump& w) { return w.editedMacros[size_t(w.currentMacro)]; }

    kvtest::ConfigScratch scratch;  // counts fatal reports instead of ending the test
    std::unique_ptr<kvtest::GumpWorld> world;
    GumpRef window;
};

TEST_F(MacroPageTest, TheRowsFollowTheActions) {
    MacroList() = {macroOf(0x3C, {"Say 1", "Bow", "Say 3", "Walk E", "Open Journal", "Say 6", "Bow", "Salute",
                                  "Delay 4", "Arm/Disarm LeftHand"}),
                   macroOf(0x3D, {"Say hi"})};
    OptionsGump* w = open();
    EXPECT_EQ(w->currentMacro, 0);
    struct Step {
        const char* what;
        std::vector<int32_t> types;
        std::vector<int32_t> shown;
        int32_t actions;
    };
    // Ten actions: ten rows, none empty; two show.
    const std::vector<int32_t> ten = {MACRO_SAY, MACRO_BOW, MACRO_SAY, MACRO_WALK, MACRO_OPEN,
                                      MACRO_SAY, MACRO_BOW, MACRO_SALUTE, MACRO_DELAY, MACRO_ARM_DISARM};
    EXPECT_EQ(types(*w), ten);
    EXPECT_EQ(shown(*w), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<CMacroCmdGump*>& rows = w->macroPanel->Rows();
    EXPECT_EQ(rows[3]->argument->GetText(), std::string("E (bottomright)"));
    EXPECT_EQ(rows[4]->argument->GetText(), std::string("Journal"));
    EXPECT_EQ(rows[9]->argument->GetText(), std::string("Left Hand"));
    EXPECT_STREQ(rows[0]->actionChooser->GetText(), "Say");
    EXPECT_TRUE(rows[0]->argumentIsText);
    EXPECT_EQ(rows[0]->Text(), "1");
    EXPECT_EQ(rows[1]->argument, nullptr);

    // "(NONE)" on the second row removes it; the empty row comes back at the end.
    choose(rows[1]->actionChooser, CMacroCmdGump::NONE_ID, "(NONE)");
    std::vector<int32_t> nine = ten;
    nine.erase(nine.begin() + 1);
    std::vector<int32_t> withEmpty = nine;
    withEmpty.push_back(0);
    EXPECT_EQ(types(*w), withEmpty);
    EXPECT_EQ(current(*w).actionCount, 9);
    EXPECT_EQ(current(*w).actions[1].type, MACRO_SAY);
    EXPECT_EQ(current(*w).actions[1].text, "3");
    EXPECT_EQ(w->macroPanel->Rows()[1]->y, CMacroListGump::FIRST_ROW_Y + CMacroListGump::ROW_STEP);

    // Choosing an action on the empty last row: no row is added past ten.
    choose(w->macroPanel->Rows().back()->actionChooser, MACRO_WALK, "Walk");
    EXPECT_EQ(w->macroPanel->Rows().size(), 10u);
    EXPECT_EQ(current(*w).actionCount, 10);
    EXPECT_EQ(current(*w).actions[9].type, MACRO_WALK);
    EXPECT_EQ(current(*w).actions[9].number, 0) << "Walk starts at NW";
    EXPECT_EQ(w->macroPanel->Rows().back()->argument->GetText(), std::string("NW (top)"));

    // The second macro: one action and the empty row; an action chosen there adds a row.
    w->HandleButtonPress(13);
    EXPECT_EQ(w->currentMacro, 1);
    EXPECT_EQ(types(*w), (std::vector<int32_t>{MACRO_SAY, 0}));
    choose(w->macroPanel->Rows().back()->actionChooser, MACRO_EMOTE, "Emote");
    EXPECT_EQ(types(*w), (std::vector<int32_t>{MACRO_SAY, MACRO_EMOTE, 0}));
    EXPECT_EQ(shown(*w), (std::vector<int32_t>{1, 1, 0}));
    CInputControlGump* text = w->macroPanel->Rows()[1]->argument;
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->GetText(), "");
    text->SetText("waves");
    text->parent->HandleChildClick(text);
    EXPECT_EQ(current(*w).actionCount, 2);
    EXPECT_EQ(current(*w).actions[1].text, "waves");
    // Choosing the action of the lowest row again adds nothing more (the row is not empty).
    choose(w->macroPanel->Rows()[1]->actionChooser, MACRO_YELL, "Yell");
    EXPECT_EQ(types(*w), (std::vector<int32_t>{MACRO_SAY, MACRO_YELL, 0}));
    EXPECT_EQ(current(*w).actions[1].text, "") << "a new action's text starts empty";

    // The scroll buttons: a row below the panel shows the down button.
    CMacroListGump* panel = w->macroPanel;
    EXPECT_TRUE(panel->downButton->visible);
    EXPECT_FALSE(panel->upButton->visible);
    panel->ScrollDown();
    EXPECT_EQ(shown(*w), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_FALSE(panel->downButton->visible);
    EXPECT_TRUE(panel->upButton->visible);
    panel->ScrollDown();
    EXPECT_EQ(shown(*w), (std::vector<int32_t>{0, 1, 1})) << "nothing below: no move";
    panel->ScrollUp();
    EXPECT_EQ(shown(*w), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_FALSE(panel->upButton->visible);
    EXPECT_TRUE(panel->downButton->visible);
}

TEST_F(MacroPageTest, TheActionChooserListsEveryActionButCommandAndNone) {
    MacroList() = {macroOf(0x3C, {})};
    OptionsGump* w = open();
    CMacroCmdGump* row = w->macroPanel->Rows()[0];
    row->HandleChildPopup(row->actionChooser);
    CGump* front = CGumpManager::Front();
    ASSERT_TRUE(front);
    auto* list = dynamic_cast<CListBoxControlGump*>(front);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, MACRO_TYPE_COUNT);
    EXPECT_EQ(list->visibleRows, 10);
    EXPECT_EQ(list->ids[0], CMacroCmdGump::NONE_ID);
    for (int i = 0; i < list->count; ++i) EXPECT_NE(list->ids[i], MACRO_COMMAND);
    list->Close();
    // Minimize offers the windows without Overview and Mail, all rows visible.
    EXPECT_EQ(MacroArgumentChoices(MACRO_MINIMIZE).size(), 10u);
    EXPECT_EQ(MacroArgumentChoices(MACRO_OPEN).size(), 12u);
    EXPECT_EQ(MacroArgumentName(MACRO_ARM_DISARM, 0), "");
}

TEST_F(MacroPageTest, TheMacroButtons) {
    MacroList() = {macroOf(0x3B, {"Say a"}), macroOf(0x3C, {"Say b"}), macroOf(0x3D, {"Say c"})};
    OptionsGump* w = open();
    w->HandleButtonPress(12);
    EXPECT_EQ(w->currentMacro, 0) << "nothing before the first";
    w->HandleButtonPress(13);
    w->HandleButtonPress(13);
    w->HandleButtonPress(13);
    EXPECT_EQ(w->currentMacro, 2) << "nothing after the last";
    EXPECT_STREQ(w->macroKeyField->GetText(), "F3");
    // Delete on the last of three: the second becomes current.
    w->HandleButtonPress(11);
    ASSERT_EQ(w->editedMacros.size(), 2u);
    EXPECT_EQ(w->currentMacro, 1);
    EXPECT_EQ(current(*w).actions[0].text, "b");
    EXPECT_STREQ(w->macroKeyField->GetText(), "F2");
    // Delete on the first: the next one becomes current.
    w->HandleButtonPress(12);
    w->HandleButtonPress(11);
    EXPECT_EQ(w->currentMacro, 0);
    EXPECT_EQ(current(*w).actions[0].text, "b");
    // Delete on the only one: an empty page whose rows change nothing until Add.
    w->HandleButtonPress(11);
    EXPECT_TRUE(w->editedMacros.empty());
    EXPECT_EQ(w->currentMacro, -1);
    EXPECT_STREQ(w->macroKeyField->GetText(), "");
    EXPECT_EQ(types(*w), std::vector<int32_t>{0});
    choose(w->macroPanel->Rows()[0]->actionChooser, MACRO_BOW, "Bow");
    EXPECT_TRUE(w->editedMacros.empty());
    w->shiftToggle->HandleLButtonUp(1, 1);
    EXPECT_TRUE(w->editedMacros.empty());
    w->HandleButtonPress(10);
    ASSERT_EQ(w->editedMacros.size(), 1u);
    EXPECT_EQ(w->currentMacro, 0);
    EXPECT_EQ(current(*w), CMacro{});
    EXPECT_EQ(types(*w), std::vector<int32_t>{0});
    w->altToggle->HandleLButtonUp(1, 1);
    EXPECT_EQ(current(*w).alt, 1);
    EXPECT_EQ(current(*w).shift, 0);
}

TEST_F(MacroPageTest, AKeyInTheKeyFieldBecomesTheMacrosAndStartsNothing) {
    MacroList() = {macroOf(0x3D, {"Bow"})};  // F3 is bound
    OptionsGump* w = open();
    EXPECT_EQ(w->editedMacros.size(), 1u);
    w->HandleButtonPress(10);
    w->macroKeyField->HandleLButtonDown(2, 2);
    EXPECT_EQ(Links().focus(), FocusKind::OptionsKeyField);
    kvp::Event e;
    e.type = kvp::EventType::KeyDown;
    e.virtualKey = kvp::vk::F3;
    e.keyData = kvp::makeKeyData(0x3D, false, false, false, false);
    MainWindowProc(e);
    EXPECT_FALSE(macroPlayback().running);
    EXPECT_EQ(current(*w).virtualKey, uint32_t(kvp::vk::F3));
    EXPECT_EQ(current(*w).keyData & 0x00FF0000u, 0x3Du << 16);
    EXPECT_STREQ(w->macroKeyField->GetText(), "F3");
    // Without the focus the key starts the bound macro.
    CGumpManager::ReleaseInputFocus();
    MainWindowProc(e);
    EXPECT_TRUE(macroPlayback().running);

    // Apply installs the edited list and saves it whole.
    const std::string hd = world->hd() + "/";
    ASSERT_TRUE(kvtest::WriteTextFile(hd + "keynames.txt", kvtest::KeyNamesText(kvtest::StandardKeyNames())));
    CApp::LoadMacros();
    ASSERT_TRUE(kvtest::WriteTextFile(hd + "macros.txt", "stale\r\n"));
    choose(w->macroPanel->Rows()[0]->actionChooser, MACRO_SALUTE, "Salute");
    w->Apply();
    ASSERT_EQ(MacroList().size(), 2u);
    EXPECT_EQ(MacroList()[1].actions[0].type, MACRO_SALUTE);
    std::ifstream in(hd + "macros.txt", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, kvtest::MacrosText({{"F3", 0, 0, 0, {"Bow "}}, {"F3", 0, 0, 0, {"Salute "}}}));
}

TEST_F(MacroPageTest, ARightReleaseOnARowClosesTheWindow) {
    MacroList() = {macroOf(0x3C, {"Bow"})};
    OptionsGump* w = open();
    const GumpRef ref(w);
    w->macroPanel->Rows()[0]->actionChooser->HandleRButtonUp(1, 1);
    EXPECT_FALSE(ref);
}

}  // namespace
