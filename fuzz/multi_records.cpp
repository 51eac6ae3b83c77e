// Any bytes as a multi's records, as the server's records and as an object-list preview: whole
// records only are used, every component is a live multi component, and releasing the multi
// gives every pooled object back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/MravoDenager.h"
#include "world/MultiPreview.h"
#include "world/objects.h"

// The same bytes go to three consumers in turn; the pools and the object lists outlive the call,
// so each input has to leave them as it found them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool started = [] {
        kvp::start("headless");
        BuildVisibleCellList();
        DrawMap_Clear();
        return true;
    }();
    (void)started;
    // The cap of 1 MiB keeps the length within int32_t.
    const int32_t length = int32_t(size > 1 << 20 ? 1 << 20 : size);
    // Counted before the item is made, so the comparison after its release covers the item as well
    // as its components.
    const PoolCounts before = StaticPoolCounts();

    CItemObj* item = NewDynamicObj(0x40000001, 1, 0);
    const bool built = MravoDenager::BuildComponentsFrom(7, bytes, length, item);
    if (built != (length >= MravoDenager::RECORD_SIZE)) std::abort();
    if (built) {
        // The bound is strict: at least one record must yield no node, so a single record has to
        // give an empty list.
        if (item->multi->nodes().size() >= size_t(length / MravoDenager::RECORD_SIZE)) std::abort();
        for (const auto& n : item->multi->nodes()) {
            CObj* c = n.component.get();
            if (!c || !c->IsMultiComponent()) std::abort();
            if (std::abs(n.dx) > item->multi->extent || std::abs(n.dy) > item->multi->extent) std::abort();
        }
        item->PlaceInWorld(PackXY(100, 100), 0);
        item->PlaceMultiComponents(PackXY(100, 100), 0);
    }
    item->Release();
    if (StaticPoolCounts().inUse != before.inUse) std::abort();

    const std::vector<uint8_t> converted = MravoDenager::ConvertNetworkComponents(bytes, size);
    // Integer division drops a partial record at the tail.
    if (converted.size() != size / MravoDenager::RECORD_SIZE * MravoDenager::RECORD_SIZE) std::abort();

    CMultiPreview preview;
    preview.Init();
    preview.LoadMultiRecords(bytes, length, 1, 2, 3);
    // The count is the input's own first byte, up to 255, so it can claim more records than the
    // bytes hold.
    const int32_t count = size ? bytes[0] : 0;
    preview.LoadObjectList(count, bytes, size, 0, 0, 0);
    if (preview.set()->entries.size() > size / CMultiPreview::OBJECT_RECORD_SIZE) std::abort();
    preview.Show(100, 100);
    preview.Hide();
    if (CObjectManager::Lists().preview.count != 0) std::abort();
    preview.Shutdown();
    return 0;
}
