// The world link table as the client connects it at start: every link whose far side is built
// has left its noting default.
#include <gtest/gtest.h>

#include "app/DisplayLinks.h"
#include "app/WinMain.h"
#include "windows/BarkGump.h"
#include "world/WorldLinks.h"

namespace {

TEST(WorldLinksTest, NoLinkOfABuiltModuleKeepsItsNotingDefault) {
    ResetWorldLinks();
    ConnectDisplayLinks();
    const WorldLinks& links = WorldLink();
    const WorldLinks& defaults = DefaultWorldLinks();
#define KV_BUILT_LINK(name) {#name, links.name == defaults.name}
    struct Row {
        const char* name;
        bool stillDefault;
    };
    const Row rows[] = {
        KV_BUILT_LINK(closeWindowsOfMobile),
        KV_BUILT_LINK(pointerCell),
        KV_BUILT_LINK(windowKind),
        KV_BUILT_LINK(deleteWindow),
        KV_BUILT_LINK(removeBulletinLine),
        KV_BUILT_LINK(isBulletinBoardWindow),
        KV_BUILT_LINK(isSpellbookWindow),
        KV_BUILT_LINK(redrawSpellbook),
        KV_BUILT_LINK(renderRadar),
        KV_BUILT_LINK(bringObjectWindowToFront),
        KV_BUILT_LINK(clearHoverObject),
        KV_BUILT_LINK(setCapture),
        KV_BUILT_LINK(setJournalNextKind),
        KV_BUILT_LINK(addUnicodeBarkTrim),
        KV_BUILT_LINK(buildPickUpItem),
        KV_BUILT_LINK(buildUseObject),
        KV_BUILT_LINK(buildBulletinBoardRequest),
        KV_BUILT_LINK(requestTargetedCommand),
        KV_BUILT_LINK(objectUnderPointer),
        KV_BUILT_LINK(invalidatePaperdolls),
        KV_BUILT_LINK(redrawContainerContents),
        KV_BUILT_LINK(placeInContainerWindow),
        KV_BUILT_LINK(startDrag),
        KV_BUILT_LINK(tradePartnerGone),
    };
#undef KV_BUILT_LINK
    for (const Row& r : rows) EXPECT_FALSE(r.stillDefault) << r.name;
    ResetWorldLinks();
    ResetDisplayLinks();
}

// A look names a static object in the journal as "You see: ...": the link sets the next line's
// kind to 3 and keeps the speaker's name.
TEST(WorldLinksTest, TheLookLinkSetsTheJournalsNextLineKind) {
    ResetWorldLinks();
    ConnectDisplayLinks();
    SetBarkPrefix(1, "Brannoc");
    WorldLink().setJournalNextKind(3);
    EXPECT_EQ(BarkPrefixMode(), 3);
    EXPECT_EQ(BarkSpeakerName(), "Brannoc");
    SetBarkPrefix(1, nullptr);
    ResetWorldLinks();
    ResetDisplayLinks();
}

}  // namespace
