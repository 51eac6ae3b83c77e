/*
 * Builds the table of default link bodies and hands out the one table in use. Callers fetch it
 * through WorldLink() and call straight through its function pointers, so each link needs a body
 * even when nothing is connected. Connecting code overwrites single entries in place, and the
 * reset assigns the whole table back, which leaves references obtained earlier valid.
 */
#include "world/WorldLinks.h"

#include "app/CallRecord.h"
#include "world/ItemDrawing.h"

namespace {

WorldLinks defaults() {
    WorldLinks l;
    // The container windows and the drag are connected at start (ConnectContainerLinks); without
    // them there is no window to redraw or drag to start.
    l.redrawContainerContents = [](uint32_t, const KVRect&) {};
    l.placeInContainerWindow = [](uint32_t, uint32_t) {};
    l.tradePartnerGone = [](uint32_t) {};
    l.shopItemChanged = [](uint32_t, uint32_t) { CallRecord::note("CShopGump::ItemAmountChanged"); };
    l.redrawSpellbook = [](uint32_t) { CallRecord::note("CSpellbookGump::Redraw"); };
    l.invalidatePaperdolls = [](uint32_t) { CallRecord::note("CPaperdollGump::Invalidate"); };
    l.closeWindowsOfMobile = [](uint32_t) { CallRecord::note("CGumpManager::CloseGumpsOf"); };
    // Kind 0 is the "other" answer, so an unconnected window is taken for neither a bulletin-board
    // line nor a status bar.
    l.windowKind = [](uint32_t) { return 0; };
    l.removeBulletinLine = [](uint32_t) { CallRecord::note("CBBGump::RemoveLine"); };
    l.deleteWindow = [](uint32_t) { CallRecord::note("CGump::Delete"); };
    l.isBulletinBoardWindow = [](uint32_t) { return false; };
    l.isSpellbookWindow = [](uint32_t) { return false; };
    // False lets CObjectManager::UseObject go on from a map item to its ordinary use request.
    l.bringObjectWindowToFront = [](uint32_t) { return false; };
    l.renderRadar = [] { CallRecord::note("CRadarGump::Render"); };
    l.clearHoverObject = [] { CallRecord::note("CMapGump::ClearHoverObject"); };
    l.openAmountGump = [](uint32_t) -> uint32_t {
        CallRecord::note("CGumpManager::OpenGump");
        // CObjectManager::GetObject takes 0 as a failed chooser: it warns and leaves the stack
        // where it is.
        return 0;
    };
    l.setCapture = [](uint32_t) { CallRecord::note("MouseManager::SetCapture"); };
    l.startDrag = [](const PickUpRecord&) {};
    l.setJournalNextKind = [](int) { CallRecord::note("CJournal::SetNextKind"); };
    l.addUnicodeBarkTrim = [](const ObjHandle&, const char16_t*, uint16_t, int, const char*) {
        CallRecord::note("CObj::AddUnicodeBarkTrim");
    };
    l.buildPickUpItem = [](uint32_t, uint16_t) { CallRecord::note("PacketManager::BuildPickUpItem"); };
    l.buildUseObject = [](uint32_t) { CallRecord::note("PacketManager::BuildUseObject"); };
    l.buildBulletinBoardRequest = [](int, uint32_t, uint32_t) {
        CallRecord::note("PacketManager::BuildBulletinBoardRequest");
    };
    l.requestTargetedCommand = [](const char*, int, uint32_t) { CallRecord::note("CApp::RequestTargetedCommand"); };
    // Reads the global at each call, so a later season change is seen without connecting the link
    // again.
    l.currentSeason = [] { return CurrentSeason; };
    l.pointerCell = [](int32_t&, int32_t&) { return false; };
    // Without the game view's picking connected, nothing is under the pointer (asked every
    // frame, so not noted).
    l.objectUnderPointer = [](int32_t, int32_t) -> uint32_t { return 0; };
    return l;
}

WorldLinks g_links = defaults();

}  // namespace

WorldLinks& WorldLink() { return g_links; }

void ResetWorldLinks() { g_links = defaults(); }

const WorldLinks& DefaultWorldLinks() {
    // A separate table, built on first use, so entries replaced in g_links never alter what a
    // check compares against.
    static const WorldLinks kept = defaults();
    return kept;
}
