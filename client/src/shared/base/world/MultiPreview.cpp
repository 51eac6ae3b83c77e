/*
 * Builds a list of entries from a multi's records or from an object list and turns it into preview
 * pieces at a map cell. The loaders fill a local set and move it into m_set, which the placement
 * functions at the end read through set(). Show creates the pieces but keeps no pointers to them;
 * Hide finds them again through the object manager's preview list. Clear drops only the data, so
 * pieces already shown stay until Hide runs.
 */
#include "world/MultiPreview.h"

#include <algorithm>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "world/CObj.h"
#include "world/MravoDenager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

CMultiPreview* MultiPreview = nullptr;

void CMultiPreview::Init() {
    m_set.reset();
    m_active = false;
}

void CMultiPreview::Shutdown() {
    Hide();
    m_set.reset();
    m_active = false;
}

bool CMultiPreview::LoadMulti(int32_t multiId, int32_t ox, int32_t oy, int32_t oz) {
    int32_t length = 0, extra = 0;
    const uint8_t* bytes = CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, multiId, &length, &extra);
    return LoadMultiRecords(bytes, length, ox, oy, oz);
}

bool CMultiPreview::LoadMultiRecords(const uint8_t* bytes, int32_t length, int32_t ox, int32_t oy, int32_t oz) {
    // Integer division drops a trailing partial record. Null bytes or a length of zero or less
    // give n = 0, and that return leaves any earlier set in place.
    const int32_t n = bytes && length > 0 ? length / MravoDenager::RECORD_SIZE : 0;
    if (n == 0) return false;
    PreviewSet next{"multi", {}};
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = bytes + size_t(i) * MravoDenager::RECORD_SIZE;
        // The casts to int16_t keep negative offsets: a stored 0xFFFF is -1, so with ox = 2 the
        // entry gets dx = -3.
        next.entries.push_back(Entry{int16_t(ByteOrder::readLE16(p + 2)) - ox, int16_t(ByteOrder::readLE16(p + 4)) - oy,
                                     int16_t(ByteOrder::readLE16(p + 6)) - oz, ByteOrder::readLE16(p)});
    }
    m_set = std::move(next);
    m_active = true;
    return true;
}

void CMultiPreview::LoadObjectList(int32_t count, const uint8_t* records, size_t length, int32_t ox, int32_t oy,
                                   int32_t oz) {
    const size_t whole = records ? length / OBJECT_RECORD_SIZE : 0;
    // A negative count is treated as 0. Unlike a multi, a list without records still becomes an
    // active set, one with no entries.
    const size_t n = std::min(whole, size_t(std::max(count, 0)));
    PreviewSet next{"objlist", {}};
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = records + i * OBJECT_RECORD_SIZE;
        // Only the low 16 bits of each value count.
        auto low = [p](int field) { return int16_t(ByteOrder::readBE32(p + 4 * field) & 0xFFFF); };
        next.entries.push_back(Entry{low(2) - ox, low(3) - oy, low(4) - oz, uint16_t(low(0))});
    }
    m_set = std::move(next);
    m_active = true;
}

void CMultiPreview::Show(int32_t x, int32_t y) {
    if (!m_set) return;
    // dz takes no part in placing the piece.
    for (const Entry& e : m_set->entries) new CPreviewObj(e.graphic, x + e.dx, y + e.dy);
}

void CMultiPreview::Hide() {
    // Each piece marks its bounds dirty as it leaves its draw list.
    while (CPreviewObj* piece = CObjectManager::Lists().preview.head) delete piece;
}

bool CMultiPreview::Clear() {
    m_set.reset();
    m_active = false;
    return false;
}

void PlacePreviewAtPointer() {
    int32_t x, y;
    // x and y are uninitialised until pointerCell returns true, so that test has to stay last,
    // before Show.
    if (MultiPreview && MultiPreview->set() && WorldLink().pointerCell(x, y)) MultiPreview->Show(x, y);
}

void RemovePreview() {
    if (MultiPreview) MultiPreview->Hide();
}

bool PreviewActive() { return MultiPreview && MultiPreview->set().has_value(); }
