/*
 * Reads a patch file whose entries replace single records of the data files. LoadVersionFile maps
 * the file and ReadVersionData takes bytes from its caller; both clear the old table and hand over
 * to readPatchFile. Entries for numbered data files go into a hash table that VersionPatches::find
 * searches, while animated-item, hue and font entries are written to in-memory tables at once.
 * CDHDCache::AddVersionedItem instead stores a record in an index file and its data file on disk,
 * then drops its patch. CVersionManager stands apart and maps item kinds to number ranges, which
 * read as 0 until startup has run.
 */
#include "app/VersionManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CMMF.h"
#include "app/config.h"
#include "app/DHDCache.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "world/animedit.h"

namespace {

// Must be a power of two, because bucketOf takes the remainder with a mask.
constexpr int PATCH_BUCKETS_PER_FILE = 1024;
constexpr int DIRECTORY_ENTRY_SIZE = 20;
constexpr int GROUP_HEADER_SIZE = 4;
constexpr int HUE_RECORD_SIZE = 152;  // 64 colour words, two 16-bit values, a 20-byte name
constexpr int HUE_PATCH_COLOURS = 64;
constexpr int HUE_GROUP_COUNT = HueManager::HUE_COUNT / HueManager::HUES_PER_GROUP;

using ByteOrder::readLE16;
using ByteOrder::readLE32;
using ByteOrder::writeLE32;

// Nodes of a bucket are linked by index into PatchTable::nodes, not by pointer, so the vector may
// move while it grows; -1 ends a chain.
struct PatchNode {
    VersionPatch patch;
    int32_t next;
};

// map keeps alive the bytes that the patches' data pointers lead into. A dropped node stays in the
// vector, unlinked; live counts the linked ones, two entries for one record counting twice.
struct PatchTable {
    std::unique_ptr<CMMF> map;
    std::vector<int32_t> heads;
    std::vector<PatchNode> nodes;
    int live = 0;
};

PatchTable* g_patches = nullptr;

// Each file has its own run of buckets: index 1030 of file 2 goes to 2 x 1024 + 6 = 2054, shared
// with index 6 of that file.
int32_t bucketOf(int fileId, int index) { return fileId * PATCH_BUCKETS_PER_FILE + (index & (PATCH_BUCKETS_PER_FILE - 1)); }

// Whether bytes [offset, offset + length) lie inside a file of size bytes.
bool inFile(int64_t offset, int64_t length, int64_t size) { return offset >= 0 && length >= 0 && offset + length <= size; }

// An entry that fails a check is reported and left out, so the table holds ranges that lie inside
// the file. Length 0 is accepted as a patch without data, and its offset is not tested.
void addDataPatch(const uint8_t* base, long size, int fileId, int32_t index, int32_t offset, int32_t length,
                  int32_t extra) {
    if (index < 0) {
        KVReport::warning("LoadVersionFile(): skipping a patch of file %d with index %d.\n", fileId, index);
        return;
    }
    if (length != 0 && !inFile(offset, length, size)) {
        KVReport::warning("LoadVersionFile(): skipping the patch of record %d of file %d: %d bytes at %d lie outside "
                          "the patch file.\n",
                          index, fileId, length, offset);
        return;
    }
    // A positive recordSize means records of one fixed length, so a patch of another length is
    // refused; other files take any length.
    const int recordSize = DataFileTable[fileId].recordSize;
    if (recordSize > 0 && length != 0 && length != recordSize) {
        KVReport::warning("LoadVersionFile(): skipping the patch of record %d of file %d: %d bytes, not %d.\n", index,
                          fileId, length, recordSize);
        return;
    }
    PatchNode node;
    node.patch = VersionPatch{index, offset, length, extra, length != 0 ? base + offset : nullptr};
    const int32_t bucket = bucketOf(fileId, index);
    // New nodes go to the head of the chain, so when the file names a record twice, find meets the
    // later entry first and that one wins.
    node.next = g_patches->heads[bucket];
    g_patches->nodes.push_back(node);
    g_patches->heads[bucket] = static_cast<int32_t>(g_patches->nodes.size() - 1);
    ++g_patches->live;
}

void applyAnimPatch(const uint8_t* base, long size, int32_t group, int32_t offset) {
    if (group < 0 || group >= ANIM_DATA_GROUP_COUNT) return;
    if (!inFile(offset, GROUP_HEADER_SIZE + ANIM_DATA_ENTRIES_PER_GROUP * ANIM_DATA_RECORD_SIZE, size)) {
        KVReport::warning("LoadVersionFile(): skipping animated-item group %d: its data lie outside the file.\n", group);
        return;
    }
    const uint8_t* p = base + offset + GROUP_HEADER_SIZE;
    for (int i = 0; i < ANIM_DATA_ENTRIES_PER_GROUP; ++i, p += ANIM_DATA_RECORD_SIZE) {
        ReadAnimDataEntry(p, AnimDataTable[group * ANIM_DATA_ENTRIES_PER_GROUP + i]);
    }
}

void applyHuePatch(const uint8_t* base, long size, int32_t group, int32_t offset) {
    if (group < 0 || group >= HUE_GROUP_COUNT) return;
    if (!inFile(offset, GROUP_HEADER_SIZE + HueManager::HUES_PER_GROUP * HUE_RECORD_SIZE, size)) {
        KVReport::warning("LoadVersionFile(): skipping hue group %d: its data lie outside the file.\n", group);
        return;
    }
    HueEntry* table = HueManager::Table();
    const uint8_t* p = base + offset + GROUP_HEADER_SIZE;
    for (int i = 0; i < HueManager::HUES_PER_GROUP; ++i, p += HUE_RECORD_SIZE) {
        HueEntry& hue = table[group * HueManager::HUES_PER_GROUP + i];
        for (int c = 0; c < 32; ++c) hue.colors[c] = readLE16(p + 2 * c);
        // The two range values start after all 64 colours, at byte 128 of the record, although the
        // loop above keeps just the first 32.
        const uint8_t* rest = p + 2 * HUE_PATCH_COLOURS;
        hue.rangeStart = readLE16(rest);
        hue.rangeEnd = readLE16(rest + 2);
        std::memcpy(hue.name, rest + 4, sizeof hue.name);
        // The stored name may fill its field with no terminator, so the last byte is forced to 0.
        hue.name[sizeof hue.name - 1] = '\0';
    }
}

void applyFontPatch(const uint8_t* base, long size, int32_t font, int32_t offset) {
    if (font < 0 || font >= FontManager::FONT_SLOTS) return;
    if (offset < 0 || offset >= size) {
        KVReport::warning("LoadVersionFile(): skipping font %d: its data lie outside the file.\n", font);
        return;
    }
    // A glyph is three bytes, then width x height 16-bit pixels, so one of 8 x 10 takes 3 + 160
    // bytes and the next one's place depends on it. The font is built aside and installed when all
    // glyphs have passed, so a broken patch leaves the current font as it was.
    auto replacement = std::make_unique<CFont>();
    int64_t at = offset;
    for (int i = 0; i < CFont::GLYPH_COUNT; ++i) {
        if (!inFile(at, 3, size)) {
            KVReport::warning("LoadVersionFile(): skipping font %d: glyph %d lies outside the file.\n", font, i);
            return;
        }
        const uint8_t width = base[at];
        const uint8_t height = base[at + 1];
        replacement->drops[i] = base[at + 2];
        at += 3;
        const int64_t pixels = static_cast<int64_t>(width) * height;
        if (!inFile(at, 2 * pixels, size)) {
            KVReport::warning("LoadVersionFile(): skipping font %d: glyph %d lies outside the file.\n", font, i);
            return;
        }
        FontGlyph& glyph = replacement->glyphs[i];
        glyph.width = width;
        glyph.height = height;
        glyph.pixels.resize(static_cast<size_t>(pixels));
        for (int64_t k = 0; k < pixels; ++k) glyph.pixels[static_cast<size_t>(k)] = readLE16(base + at + 2 * k);
        at += 2 * pixels;
    }
    FontManager::ReplaceFont(font, replacement.release());
}

// The path FileManager found the patch file at.
std::string foundPath(const char* name) {
    const int entry = FileManager::findOpenFile(name);
    FileManager::OpenFileInfo info;
    if (entry >= 0 && FileManager::getOpenFileInfo(entry, info) && info.actualName != nullptr) return info.actualName;
    return CApp::MakeDataPath(name);
}

bool isIndexFile(int fileId) {
    return fileId >= 0 && fileId < NUM_DATA_FILES && DataFileTable[fileId].recordSize == INDEX_ENTRY_SIZE &&
           DataFileTable[fileId].recordsPerBlock > 1;
}
bool isVariableDataFile(int fileId) {
    return fileId >= 0 && fileId < NUM_DATA_FILES && DataFileTable[fileId].recordSize < 0;
}

std::FILE* openForUpdate(int fileId) {
    const std::string path = CApp::MakeDataPath(DataFileTable[fileId].name);
    std::FILE* f = FileManager::openAbsolute(path.c_str(), "r+b");
    if (f == nullptr) {
        KVReport::fatal(
            "CDHDCache::AddVersionedItem: failed to open file '%s' with mode 'r+b'. check file attributes. file should "
            "be writable. old error message said 'You are using a maximum install, but do not have your CdRomDataPath "
            "set to the installed directory in your kv.cfg file. With a maximum install, this should not point to "
            "your cdrom drive, but instead to the location where the files are installed.'\n",
            DataFileTable[fileId].name);
    }
    return f;
}

// The flush brings a write error to light here and passes the bytes to the system before the
// caller goes on to the next file.
bool writeAt(std::FILE* f, long offset, const void* bytes, size_t length) {
    return FileManager::seek(f, offset, SEEK_SET) == 0 && FileManager::write(bytes, 1, length, f) == length &&
           std::fflush(f) == 0;
}

void readPatchFile(const uint8_t* base, long size, std::unique_ptr<CMMF> map);

}  // namespace

void LoadVersionFile() {
    KVReport::message("LoadVersionFile(): begin.\n");
    if (!Config.useVerData) return;
    static const char* const name = "verdata.mul";
    // Opened just to learn whether FileManager can find the file; the contents are read through
    // the mapping. Without the file an earlier table stays in place.
    std::FILE* probe = FileManager::open(name, "rb");
    if (probe == nullptr) return;
    FileManager::close(probe);
    const std::string path = foundPath(name);
    KVReport::message("LoadVersionFile(): mapping file '%s'.\n", path.c_str());
    VersionPatches::clear();
    auto map = std::make_unique<CMMF>(path.c_str());
    const uint8_t* base = map->Open();
    if (base == nullptr) return;
    const long size = map->size();
    // base and size are taken before the move, since map is null afterwards and the table owns the
    // mapping.
    readPatchFile(base, size, std::move(map));
}

// The table points into bytes rather than copying them, so the caller must keep them until
// VersionPatches::clear or the next load.
void ReadVersionData(const uint8_t* bytes, long size) {
    VersionPatches::clear();
    if (bytes == nullptr || size < 0) return;
    readPatchFile(bytes, size, nullptr);
}

namespace {

// The patch file's directory: the table of data-file patches, and the in-memory tables
// patched at once. The table keeps the mapping (null for bytes the caller holds).
void readPatchFile(const uint8_t* base, long size, std::unique_ptr<CMMF> map) {
    // The pointer is overwritten without a delete, so callers must clear first. The table exists
    // even when the file turns out short or empty, so active can be true with a count of 0.
    g_patches = new PatchTable;
    g_patches->heads.assign(static_cast<size_t>(NUM_DATA_FILES) * PATCH_BUCKETS_PER_FILE, -1);
    g_patches->map = std::move(map);
    if (size < 4) {
        KVReport::warning("LoadVersionFile(): '%s' is too short for its count.\n", "verdata.mul");
        return;
    }
    int32_t count = readLE32(base);
    if (count <= 0) return;
    // Dividing the real size bounds the loop and the reserve below, whatever the file claims: 104
    // bytes hold (104 - 4) / 20 = 5 entries, so a count of 8 becomes 5.
    const int64_t fits = (size - 4) / DIRECTORY_ENTRY_SIZE;
    if (count > fits) {
        KVReport::warning("LoadVersionFile(): the directory claims %d entries, the file holds %lld; reading those.\n",
                          count, static_cast<long long>(fits));
        count = static_cast<int32_t>(fits);
    }
    g_patches->nodes.reserve(static_cast<size_t>(count));
    for (int32_t e = 0; e < count; ++e) {
        const uint8_t* entry = base + 4 + static_cast<size_t>(e) * DIRECTORY_ENTRY_SIZE;
        const int32_t fileId = readLE32(entry);
        const int32_t index = readLE32(entry + 4);
        const int32_t offset = readLE32(entry + 8);
        const int32_t length = readLE32(entry + 12);
        const int32_t extra = readLE32(entry + 16);
        // For the three in-memory kinds, index is a group or font number and the length field is
        // not used. Entries with any other file number are passed over.
        if (fileId >= 0 && fileId < NUM_DATA_FILES) addDataPatch(base, size, fileId, index, offset, length, extra);
        else if (fileId == VERDATA_ANIMDATA) applyAnimPatch(base, size, index, offset);
        else if (fileId == VERDATA_HUES) applyHuePatch(base, size, index, offset);
        else if (fileId == VERDATA_FONT) applyFontPatch(base, size, index, offset);
    }
}

}  // namespace

namespace VersionPatches {

void setUseVerData(bool on) { Config.useVerData = on; }
bool useVerData() { return Config.useVerData; }
// The flag and the table are separate: switching the flag off leaves the table in memory, and find
// does not look at the flag.
bool active() { return Config.useVerData && g_patches != nullptr; }

// Null means that the record is not patched; a patch of length 0 is returned with null data. The
// pointer stays good until clear, because nodes are added during loading alone and drop does not
// move them.
const VersionPatch* find(int fileId, int index) {
    if (g_patches == nullptr || fileId < 0 || fileId >= NUM_DATA_FILES) return nullptr;
    for (int32_t n = g_patches->heads[bucketOf(fileId, index)]; n >= 0; n = g_patches->nodes[n].next) {
        if (g_patches->nodes[n].patch.index == index) return &g_patches->nodes[n].patch;
    }
    return nullptr;
}

// link points at the link that leads to the current node, so the head and later nodes are unhooked
// alike. The walk goes on after a match, since stopping would let an older patch of the same
// record take effect.
void drop(int fileId, int index) {
    if (g_patches == nullptr || fileId < 0 || fileId >= NUM_DATA_FILES) return;
    int32_t* link = &g_patches->heads[bucketOf(fileId, index)];
    while (*link >= 0) {
        PatchNode& node = g_patches->nodes[*link];
        if (node.patch.index == index) {
            *link = node.next;
            --g_patches->live;
        } else {
            link = &node.next;
        }
    }
}

int count() { return g_patches != nullptr ? g_patches->live : 0; }

void clear() {
    delete g_patches;
    g_patches = nullptr;
}

}  // namespace VersionPatches

void CDHDCache::AddVersionedItem(const CVersionedItem& record) {
    const int x = record.idxFileId, d = record.dataFileId, i = record.index;
    if (!isIndexFile(x) || !isVariableDataFile(d)) {
        KVReport::warning("CDHDCache::AddVersionedItem: files %d and %d are not an index and its data file.\n", x, d);
        return;
    }
    // Done ahead of the checks below, so the cached copy goes even when nothing is written to
    // disk.
    DropCachedItem(d, i);
    if (!isOnHardDisk(x) || !isOnHardDisk(d)) return;
    // The index file is not lengthened here, so the record must already have an entry. The 64-bit
    // sum keeps i + 1 from overflowing at the largest int.
    if (i < 0 || static_cast<int64_t>(i + 1LL) * INDEX_ENTRY_SIZE > static_cast<int64_t>(fileSize(x))) {
        KVReport::warning("CDHDCache::AddVersionedItem: record %d lies outside '%s'; update ignored.\n", i,
                          DataFileTable[x].name);
        return;
    }
    // A length of 0 or less deletes the record: the data file is left alone and the index entry
    // gets offset -1 and length 0.
    const int32_t length = record.length > 0 ? record.length : 0;
    if (length > 0 && record.data == nullptr) {
        KVReport::warning("CDHDCache::AddVersionedItem: record %d of '%s' has no data; update ignored.\n", i,
                          DataFileTable[d].name);
        return;
    }
    std::FILE* idx = openForUpdate(x);
    if (idx == nullptr) return;
    const long entryPlace = static_cast<long>(i) * INDEX_ENTRY_SIZE;
    uint8_t old[8] = {};
    if (FileManager::seek(idx, entryPlace, SEEK_SET) != 0 || FileManager::read(old, 1, 8, idx) != 8) {
        KVReport::error("CDHDCache::AddVersionedItem: cannot read entry %d of '%s'.\n", i, DataFileTable[x].name);
        FileManager::close(idx);
        return;
    }
    const int32_t oldOffset = readLE32(old);
    int32_t oldLength = readLE32(old + 4);
    if (oldLength < 0) oldLength = 0;
    // The old place can be reused only when it is a real stretch of the data file.
    const bool oldPlaceUsable = oldOffset >= 0 &&
                                static_cast<int64_t>(oldOffset) + oldLength <= static_cast<int64_t>(fileSize(d));

    // Stays -1 when the end of the file is unknown or the record would end beyond INT32_MAX;
    // stored then becomes false and the index keeps its old entry.
    int32_t newOffset = -1;
    bool stored = true;
    if (length > 0) {
        std::FILE* data = openForUpdate(d);
        if (data == nullptr) {
            FileManager::close(idx);
            return;
        }
        // With 100 old bytes at 5000, 80 new ones overwrite them in place and the last 20 go
        // unused, while 120 go to the end of the file.
        if (length > oldLength || !oldPlaceUsable) {
            // A growing record goes to the end of the data file; its old place stays unused.
            if (FileManager::seek(data, 0, SEEK_END) == 0) {
                const long end = std::ftell(data);
                if (end >= 0 && static_cast<int64_t>(end) + length <= INT32_MAX) newOffset = static_cast<int32_t>(end);
            }
        } else {
            newOffset = oldOffset;
        }
        // The data go first, so that an index entry never names bytes not yet written.
        stored = newOffset >= 0 && writeAt(data, newOffset, record.data, static_cast<size_t>(length));
        FileManager::close(data);
    }
    if (stored) {
        uint8_t entry[INDEX_ENTRY_SIZE];
        writeLE32(entry, length > 0 ? newOffset : -1);
        writeLE32(entry + 4, length);
        writeLE32(entry + 8, record.extra);
        stored = writeAt(idx, entryPlace, entry, sizeof entry);
    }
    FileManager::close(idx);
    if (!stored) {
        KVReport::error("CDHDCache::AddVersionedItem: cannot write record %d of '%s'.\n", i, DataFileTable[d].name);
    }
    // Done after a failed write too, since some bytes may have reached the file by then.
    remapFile(x);
    if (length > 0) remapFile(d);
    if (stored) VersionPatches::drop(d, i);
}

namespace CVersionManager {

namespace {

struct KindNumbers {
    int32_t base;
    int32_t count;
};
// The rows are indexed by the value of VersionKind, so their order must match it. The ranges join
// without gaps: 299592 + 65536 = 365128, where the next row starts.
constexpr KindNumbers NUMBERS[] = {
    {299592, 65536},  // art graphics
    {365128, 1024},   // tile data groups
    {366152, 2048},   // animated-item data groups
    {368200, 128},    // hue groups
    {368328, 8192},   // regions
    {376520, 50},     // skills
    {376570, 8182},   // multis
    {384752, 0},      // map blocks: the end of the numbering
    {384752, 0},      // statics blocks
};
constexpr int KIND_COUNT = sizeof NUMBERS / sizeof NUMBERS[0];

bool g_started = false;

int kindIndex(VersionKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < KIND_COUNT ? k : -1;
}

}  // namespace

void startup() {
    KVReport::message("CVersionManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

int32_t base(VersionKind kind) {
    const int k = kindIndex(kind);
    return g_started && k >= 0 ? NUMBERS[k].base : 0;
}

int32_t count(VersionKind kind) {
    const int k = kindIndex(kind);
    return g_started && k >= 0 ? NUMBERS[k].count : 0;
}

// The item is not checked against count. In the tile data row, item 5 gives 365128 + 5 = 365133;
// before startup the result is the item itself.
int32_t versionNumber(VersionKind kind, int32_t item) { return base(kind) + item; }

void NotifyVersion(int32_t) {}

}  // namespace CVersionManager
