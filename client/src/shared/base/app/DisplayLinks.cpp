/*
 * Holds the one set of function pointers through which the display code calls other modules. It
 * starts with the world, light, art and preview operations filled in, and the remaining links stay
 * null until their modules set them through Links. A name list built with the preprocessor lets
 * ReportEmptyDisplayLinks walk the pointers and warn about the null ones.
 */
#include "app/DisplayLinks.h"

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "world/DrawManager.h"
#include "world/MultiPreview.h"
#include "world/thelightthingie.h"

#include <set>
#include <string>

namespace {

// Server-sent art goes into the data cache as a versioned record of the art files.
void storeArtInCache(int artIndex, const uint8_t* data, int length, uint32_t extra) {
    CVersionedItem record{DATAFILE_ARTIDX, DATAFILE_ART, artIndex, int32_t(extra), data, length};
    CDHDCache::AddVersionedItem(record);
}

// A link not set here keeps the null from its declaration, so a reset also disconnects what other
// modules had put in.
DisplayLinks defaults() {
    DisplayLinks l;
    l.storeArt = storeArtInCache;
    l.drawWorldInRect = DrawManager::DrawWorldInRect;
    l.drawLight = thelightthingie::DrawLight;
    l.refreshArt = DrawMap_RefreshArt;
    l.placePreview = PlacePreviewAtPointer;
    l.removePreview = RemovePreview;
    l.previewActive = PreviewActive;
    return l;
}

DisplayLinks g_links = defaults();

// Every link by its name: a link added to DisplayLinks must be added here too (the size check
// below fails otherwise).
#define KV_DISPLAY_LINKS(X)                                                                                    \
    X(mouseButton) X(setCursorKind) X(pollCursor) X(endCursorFrame) X(lockDisplay) X(unlockDisplay)            \
    X(startCursorTimer) X(saveDesktop) X(recreateDC) X(drawAllGumps) X(focus) X(focusedGumpKey)                \
    X(optionsKeyCaptured) X(mapGumpUnderCursor) X(findMacro) X(startMacro) X(preTranslateKey) X(redrawInputLine) \
    X(handleChar) X(setWarMode) X(warMode) X(inWorld) X(targeting) X(setQuiet) X(accountName) X(accountLastName) \
    X(createMapGump) X(createMainMenu) X(gameConnection) X(showDeathText) X(sendDeathReply) X(drawWorldInRect)   \
    X(drawLight) X(placePreview) X(removePreview) X(previewActive) X(storeArt) X(refreshArt)
#define KV_COUNT_LINK(name) +1
// Each name expands to +1, so three names would give 0 +1 +1 +1 = 3. The check below compares this
// with the size of the struct, which works because it holds nothing but function pointers of one
// size.
constexpr int LINK_COUNT = 0 KV_DISPLAY_LINKS(KV_COUNT_LINK);
#undef KV_COUNT_LINK
static_assert(sizeof(DisplayLinks) == LINK_COUNT * sizeof(void (*)()), "every link is named in KV_DISPLAY_LINKS");

// The names already reported.
std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

DisplayLinks& Links() { return g_links; }

void ResetDisplayLinks() { g_links = defaults(); }

int ReportEmptyDisplayLinks() {
    int empty = 0;
    auto check = [&empty](bool set, const char* name) {
        if (set) return;
        ++empty;
        // insert tells whether the name is new. The count above goes up either way, so a second
        // call returns the same number without repeating the warnings.
        if (reported().insert(name).second)
            KVReport::warning("DisplayLinks: link '%s' is empty: nothing was connected to it, so it does nothing.\n",
                              name);
    };
#define KV_CHECK_LINK(name) check(g_links.name != nullptr, #name);
    KV_DISPLAY_LINKS(KV_CHECK_LINK)
#undef KV_CHECK_LINK
    return empty;
}
