#include "app/DisplayLinks.h"

#include "app/DHDCache.h"
#include "world/DrawManager.h"
#include "world/MultiPreview.h"

namespace {

// Server-sent art goes into the data cache as a versioned record of the art files.
void storeArtInCache(int artIndex, const uint8_t* data, int length, uint32_t extra) {
    CVersionedItem record{DATAFILE_ARTIDX, DATAFILE_ART, artIndex, int32_t(extra), data, length};
    CDHDCache::AddVersionedItem(record);
}

DisplayLinks defaults() {
    DisplayLinks l;
    l.storeArt = storeArtInCache;
    l.drawWorldInRect = DrawManager::DrawWorldInRect;
    l.refreshArt = DrawMap_RefreshArt;
    l.placePreview = PlacePreviewAtPointer;
    l.removePreview = RemovePreview;
    l.previewActive = PreviewActive;
    return l;
}

DisplayLinks g_links = defaults();

}  // namespace

DisplayLinks& Links() { return g_links; }

void ResetDisplayLinks() { g_links = defaults(); }
