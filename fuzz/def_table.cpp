// Definition-file text: any bytes are read as lines, and every entry kept obeys the syntax's
// limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/DefTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DefTable table("fuzz.def");
    table.LoadFromText(text);
    if (table.GetEntryCount() > table.GetRecordCount()) {
        std::abort();
    }
    for (int id : {0, 1, 300, 65535, -1}) {
        const DefEntry* e = table.Find(id);
        const int t = table.Translate(id, static_cast<uint32_t>(size));
        if (e != nullptr && !e->alternatives.empty() && (t < 0 || t > 65535)) {
            std::abort();
        }
    }
    return 0;
}
