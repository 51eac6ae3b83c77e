// The object help popup and the language step of pop-up help: the language turns pop-up help
// on or off only while the configuration has not given "PopupHelpEnabled", and only once a run;
// the popup's parts, its one line of text, and the position a drag leaves for the next popup.
#include "windows/UnicodeTextGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ConfigOptions.h"
#include "app/config.h"
#include "src/LanguageManager.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace {

class UnicodeTextGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(
            std::vector<kvtest::GumpWorld::Art>{{2700, 8, 4}, {2701, 4, 8}, {250, 12, 10}, {251, 12, 10},
                                                {252, 12, 10}, {253, 12, 10}, {254, 12, 8}, {256, 12, 4}});
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"Ahelpt"));
        ASSERT_TRUE(kvtest::writeFile(world->hd() + "/langcode.iff",
                                      kvtest::writeLanguageCodes({{"deu", 7, "German", "Germany"}})));
        saved = PopupHelp;
        HelpPopupPosition = HelpPopupPlace{};
    }
    void TearDown() override {
        CGumpManager::shutdown();
        LanguageManager::shutdown();
        SetLanguageFlagDone(false);
        PopupHelp = saved;
        HelpPopupPosition = HelpPopupPlace{};
        world.reset();
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    PopupHelpSettings saved;
};

TEST_F(UnicodeTextGumpTest, TheLanguageSetsPopupHelpOnlyWhenTheConfigurationDidNot) {
    struct Case {
        const char* language;
        uint8_t configured, enabledBefore, enabledAfter;
    };
    const Case cases[] = {
        {"deu", 0, 0, 1},  // not English: on
        {"enu", 0, 1, 0},  // English: off
        {"deu", 1, 0, 0},  // "PopupHelpEnabled" given: the language changes nothing
        {"enu", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageManager::shutdown();
        SetLanguageFlagDone(false);
        saveConfigDirective(CFG_UserLanguageCodeString, c.language);
        PopupHelp.configured = c.configured;
        PopupHelp.enabled = c.enabledBefore;
        InitLanguageFlag();
        EXPECT_TRUE(LanguageManager::isStarted());
        EXPECT_EQ(PopupHelp.enabled, c.enabledAfter);
        // Once a run: a later call leaves a changed setting alone.
        PopupHelp.enabled = uint8_t(!c.enabledAfter);
        InitLanguageFlag();
        EXPECT_EQ(PopupHelp.enabled, uint8_t(!c.enabledAfter));
    }
}

TEST_F(UnicodeTextGumpTest, ThePopupShowsItsLineAndADragIsRememberedForTheNext) {
    auto* popup = new CUnicodeTextGump(0x20, 100, 80, 160, 100, u"Ahelp");
    popup->Attach(nullptr);
    EXPECT_EQ(popup->x, 100);
    EXPECT_EQ(popup->y, 80);
    EXPECT_EQ(popup->width, 160);
    int borders = 0;
    for (CGump* c = popup->firstChild; c; c = c->next)
        if (dynamic_cast<ChatBorder*>(c)) ++borders;
    EXPECT_EQ(borders, 4);
    ASSERT_NE(popup->textBox, nullptr);
    ASSERT_EQ(popup->textBox->lines().size(), 1u);
    EXPECT_EQ(popup->textBox->lines().front().text, u"Ahelp");
    EXPECT_EQ(popup->textBox->x, 4 + 12) << "right of the left border and the scroll bar";
    EXPECT_EQ(popup->textBox->width, 160 - 2 * 4 - 12);
    EXPECT_FALSE(ChatTextPopupMode) << "the popup mode is set only while the line is added";

    popup->HandleMouseDrag(30, 30);
    EXPECT_EQ(popup->x, 100) << "no drag without a press";
    popup->HandleLButtonDown(10, 10);
    popup->HandleMouseDrag(40, 25);
    EXPECT_EQ(popup->x, 130);
    EXPECT_EQ(popup->y, 95);
    popup->HandleLButtonUp(40, 25);
    ASSERT_TRUE(HelpPopupPosition.remembered);
    popup->Close();

    auto* next = new CUnicodeTextGump(0x20, 300, 300, 160, 100, u"help");
    next->Attach(nullptr);
    EXPECT_EQ(next->x, 130) << "the remembered position, not the pointer's";
    EXPECT_EQ(next->y, 95);
}

}  // namespace
