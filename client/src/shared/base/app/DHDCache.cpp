/*
 * Serves records of a fixed table of data files, either as pointers into mapped files or through a
 * block cache that is itself a mapped file. The state behind g is created by startup, Init then
 * maps the data files, and shutdown takes it all down again. A lookup tries the patches first,
 * then the mapped view or the cache. On a miss, GetCacheSpace supplies room, evicting from the
 * tail of the used list when space is short; the bytes are copied and a lookup node is added.
 * Block headers live in the cache file but lookup nodes in ordinary memory, so both must be
 * changed together.
 */
#include "app/DHDCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CMMF.h"
#include "app/config.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/ShutdownFlag.h"
#include "app/VersionManager.h"
#include "app/multcli.h"
#include "platform/Paths.h"

// A row's position must equal its fileId, because the code indexes this table directly by file id.
// A recordSize of -1 makes GetFixedItem and CacheIn refuse the file, so its records are reached
// through GetCacheItem and an index file. An index row of 4096 records of 12 bytes gives cache
// blocks of 49152 bytes.
const DataFileInfo DataFileTable[NUM_DATA_FILES] = {
    {0, 1, 196, "map0.mul"},          {1, 4096, 12, "staidx0.mul"}, {2, 1, -1, "statics0.mul"},
    {3, 4096, 12, "artidx.mul"},      {4, 1, -1, "art.mul"},        {5, 4096, 12, "anim.idx"},
    {6, 1, -1, "anim.mul"},           {7, 4096, 12, "soundidx.mul"}, {8, 1, -1, "sound.mul"},
    {9, 4096, 12, "texidx.mul"},      {10, 1, -1, "texmaps.mul"},   {11, 4096, 12, "gumpidx.mul"},
    {12, 1, -1, "gumpart.mul"},       {13, 4096, 12, "multi.idx"},  {14, 1, -1, "multi.mul"},
    {15, 256, 12, "skills.idx"},      {16, 1, -1, "skills.mul"},
};

namespace CDHDCache {

namespace {

// Fields of a block header, in file order.
enum Field { F_SIZE = 0, F_FILE = 1, F_OFFSET = 2, F_NEXT = 3, F_PREV = 4, F_KEY = 5 };
// The list heads of the cache file's header, in file order.
enum Head { USED_HEAD = 0, USED_TAIL = 1, FREE_HEAD = 2, FREE_TAIL = 3, SPARE_HEAD = 4, SPARE_TAIL = 5 };

// Passed as the %s argument of the message that reports a file found in neither place.
const char* const SUPPORT_SENTENCE = "For further information, write to support@kestravel-online.example.";

using ByteOrder::readLE32;
using ByteOrder::writeLE32;

// Where one data file is served from. The size is 0 whenever view is null, so the bounds checks
// also refuse files that have no view.
struct FileState {
    // Owns the mapping that view points into; empty when ServeFileFromMemory has put the caller's
    // bytes in its place.
    std::unique_ptr<CMMF> map;
    std::string path;
    const uint8_t* view = nullptr;
    long size = 0;
    // Selects the route: true hands out pointers into view, false copies records into the cache
    // first.
    bool onHardDisk = false;
};

// A lookup node: one per used block, chained in its bucket.
struct Node {
    int32_t fileId = 0;
    int32_t key = 0;
    int32_t block = -1;
    // -1 marks the first node of a chain, whose predecessor is the bucket entry itself.
    int32_t prev = -1;
    // Does double duty: the next node in the bucket while in use, the next unused node while on
    // the free chain.
    int32_t next = -1;
};

// Everything that lives from startup to shutdown.
struct State {
    // Set as soon as Init begins, whereas initialised is set only once the data files have been
    // mapped; a failed Init leaves the first true and the second false.
    bool initRan = false;
    bool initialised = false;
    std::string cachePath;
    FileState files[NUM_DATA_FILES];
    // Views replaced after an update, kept so that pointers already handed out stay readable.
    std::vector<std::unique_ptr<CMMF>> retired;
    std::unique_ptr<CMMF_Wr> cacheFile;
    // Base of the mapped cache file; null in a maximum install or when the cache file could not be
    // made.
    uint8_t* cache = nullptr;
    int numBlocks = 0;
    // Byte position in the cache file where the block headers end and record data begins. Block
    // offsets count from the start of the file, not from here.
    int32_t dataOffset = 0;
    int32_t dataSize = 0;
    // First node of each chain, or -1. Each file owns a run of LOOKUP_BUCKETS_PER_FILE entries.
    std::vector<int32_t> buckets;
    std::vector<Node> nodes;
    int32_t freeNode = -1;
    int usedNodes = 0;
};

// Null before startup and after shutdown. The helpers in this namespace use it unchecked, so the
// public functions test it, and the cache pointer where needed, before calling them.
State* g = nullptr;

bool validFileId(int fileId) { return fileId >= 0 && fileId < NUM_DATA_FILES; }

// --- The cache file's header and block headers. ---

int32_t head(Head h) { return readLE32(g->cache + 4 * h); }
// The six heads are 4 bytes each and fill the 24-byte header: USED_TAIL sits at byte 4, SPARE_TAIL
// at byte 20.
void setHead(Head h, int32_t value) { writeLE32(g->cache + 4 * h, value); }
// Block 2 has its header at 24 + 2 * 24 = 72, and its F_OFFSET field at 72 + 4 * 2 = 80.
uint8_t* blockAt(int32_t b) { return g->cache + CACHE_HEADER_SIZE + static_cast<size_t>(b) * BLOCK_HEADER_SIZE; }
int32_t field(int32_t b, Field f) { return readLE32(blockAt(b) + 4 * f); }
void setField(int32_t b, Field f, int32_t value) { writeLE32(blockAt(b) + 4 * f, value); }

// A list by its two heads.
struct List {
    Head first;
    Head last;
};
// The used list runs from most to least recently used.
constexpr List USED{USED_HEAD, USED_TAIL};
// The free list is kept in ascending offset order, which is what lets FreeBlock find touching
// neighbours.
constexpr List FREE{FREE_HEAD, FREE_TAIL};
// Spare headers describe no room at all; they wait to be given some when a free block is split.
constexpr List SPARE{SPARE_HEAD, SPARE_TAIL};

// The caller must name the list that really holds b: with a neighbour missing, the code rewrites
// that list's head or tail, so a wrong name would corrupt another list.
void unlink(List list, int32_t b) {
    const int32_t prev = field(b, F_PREV);
    const int32_t next = field(b, F_NEXT);
    if (prev >= 0) setField(prev, F_NEXT, next);
    else setHead(list.first, next);
    if (next >= 0) setField(next, F_PREV, prev);
    else setHead(list.last, prev);
    setField(b, F_NEXT, -1);
    setField(b, F_PREV, -1);
}

// Links b after prev (at the front when prev is -1).
void insertAfter(List list, int32_t prev, int32_t b) {
    // Read before any link is written, since linking prev to b overwrites the only record of what
    // followed it.
    const int32_t next = prev >= 0 ? field(prev, F_NEXT) : head(list.first);
    setField(b, F_PREV, prev);
    setField(b, F_NEXT, next);
    if (prev >= 0) setField(prev, F_NEXT, b);
    else setHead(list.first, b);
    if (next >= 0) setField(next, F_PREV, b);
    else setHead(list.last, b);
}

void pushFront(List list, int32_t b) { insertAfter(list, -1, b); }

// Overwrites the links without repairing neighbours, so the block must already be off its former
// list.
void toSpare(int32_t b) {
    setField(b, F_SIZE, 0);
    setField(b, F_FILE, -1);
    setField(b, F_OFFSET, 0);
    setField(b, F_KEY, 0);
    pushFront(SPARE, b);
}

// --- The lookup table. ---

int32_t bucketOf(int fileId, int key) { return fileId * LOOKUP_BUCKETS_PER_FILE + (key & (LOOKUP_BUCKETS_PER_FILE - 1)); }

// Key and file are both compared because different keys share a bucket: within one file, keys 904
// and 5000 both give 904 after masking with 4095.
int32_t findNode(int fileId, int key) {
    for (int32_t n = g->buckets[bucketOf(fileId, key)]; n >= 0; n = g->nodes[n].next) {
        if (g->nodes[n].key == key && g->nodes[n].fileId == fileId) return n;
    }
    return -1;
}

// Does not look for an existing entry, so callers search first. On failure the caller still holds
// a block on the used list and has to give it back.
bool addNode(int fileId, int key, int32_t block) {
    const int32_t n = g->freeNode;
    if (n < 0) {
        KVReport::error("CDHDCache: no lookup node left for block %d.\n", block);
        return false;
    }
    // Take the node off the free chain before its next link is reused for the bucket chain.
    g->freeNode = g->nodes[n].next;
    Node& node = g->nodes[n];
    const int32_t bucket = bucketOf(fileId, key);
    node.fileId = fileId;
    node.key = key;
    node.block = block;
    node.prev = -1;
    node.next = g->buckets[bucket];
    // The new node goes to the front of the chain, so the former first node must learn its
    // predecessor, or removing that node later would overwrite the bucket entry and lose this one.
    if (node.next >= 0) g->nodes[node.next].prev = n;
    g->buckets[bucket] = n;
    ++g->usedNodes;
    return true;
}

// Unchains the node and returns it to the free chain; the block it names is left alone and must be
// released separately.
void removeNode(int32_t n) {
    Node& node = g->nodes[n];
    if (node.prev >= 0) g->nodes[node.prev].next = node.next;
    else g->buckets[bucketOf(node.fileId, node.key)] = node.next;
    if (node.next >= 0) g->nodes[node.next].prev = node.prev;
    // Cleared only after both neighbours and the bucket are repaired, because those steps read the
    // node's links, file and key.
    node = Node{};
    node.next = g->freeNode;
    g->freeNode = n;
    --g->usedNodes;
}

// Evicts the least recently used block; returns the free block that received its room, or -1
// when nothing is cached.
int32_t evictLeastRecentlyUsed() {
    // Blocks enter the used list at the front and return there when touched, so the tail is the
    // one unused for longest.
    const int32_t b = head(USED_TAIL);
    if (b < 0) return -1;
    // The node has to be found while the header still holds file and key; FreeBlock wipes them,
    // after which the node would keep pointing at reused room.
    const int32_t n = findNode(field(b, F_FILE), field(b, F_KEY));
    if (n >= 0) removeNode(n);
    unlink(USED, b);
    // Merging may make the returned block a neighbour that is larger than the evicted one.
    return FreeBlock(b);
}

// Walks in offset order, so the result is the lowest-placed free block that is big enough, not the
// tightest fit.
int32_t firstFit(int size) {
    for (int32_t b = head(FREE_HEAD); b >= 0; b = field(b, F_NEXT)) {
        if (field(b, F_SIZE) >= size) return b;
    }
    return -1;
}

// Rounds a record index down to the first record of its block, which is the key the block is
// cached under. With 4096 records per block, index 5000 gives 5000 - 904 = 4096; with one record
// per block the index is its own key.
int keyOf(int fileId, int index) {
    const int perBlock = DataFileTable[fileId].recordsPerBlock;
    return perBlock < 2 ? index : index - index % perBlock;
}

// Probes by opening and closing at once; the mapping opens the file again by path.
bool canOpenForReading(const std::string& path) {
    std::FILE* f = FileManager::openAbsolute(path.c_str(), "rb");
    if (f == nullptr) return false;
    FileManager::close(f);
    return true;
}

// A failed mapping leaves view null and size 0 rather than reporting an error; later lookups in
// that file then return null.
void mapFile(int fileId, const std::string& path, bool onHardDisk) {
    FileState& fs = g->files[fileId];
    fs.path = path;
    fs.onHardDisk = onHardDisk;
    fs.map = std::make_unique<CMMF>(path.c_str());
    fs.view = fs.map->Open();
    fs.size = fs.view != nullptr ? fs.map->size() : 0;
}

void unmapFiles() {
    // Assigning a fresh FileState destroys the mapping and clears the view that pointed into it in
    // one step.
    for (FileState& fs : g->files) fs = FileState{};
}

// Writes the cache file anew, all zero, and maps it. False when either step fails.
bool makeCacheFile(int megabytes) {
    // The largest accepted setting gives 2000 * 1000000 = 2000000000 bytes, which still fits a
    // signed 32-bit value.
    const long total = static_cast<long>(megabytes) * BYTES_PER_MB;
    KVReport::message("CDHDCache::Init(): making a cache of size %ld bytes.\n", total);
    std::FILE* f = FileManager::openAbsolute(g->cachePath.c_str(), "wb");
    if (f == nullptr) {
        KVReport::error("CDHDCache::Init(): cannot create the cache file '%s'.\n", g->cachePath.c_str());
        return false;
    }
    std::vector<uint8_t> zeros(65536, 0);
    bool ok = true;
    for (long written = 0; written < total && ok;) {
        // The last piece is cut to what remains: for 1000000 bytes, 15 full pieces cover 983040
        // and a final one writes 16960.
        const size_t piece = static_cast<size_t>(std::min<long>(total - written, static_cast<long>(zeros.size())));
        ok = FileManager::write(zeros.data(), 1, piece, f) == piece;
        written += static_cast<long>(piece);
    }
    FileManager::close(f);
    if (!ok) {
        KVReport::error("CDHDCache::Init(): cannot write the cache file '%s'.\n", g->cachePath.c_str());
        return false;
    }
    KVReport::message("CDHDCache::Init(): creating cache...\n");
    g->cacheFile = std::make_unique<CMMF_Wr>(g->cachePath.c_str(), static_cast<int>(total));
    KVReport::message("CDHDCache::Init(): opening cache...\n");
    g->cache = g->cacheFile->Open();
    if (g->cache == nullptr) {
        // Dropping the object keeps cacheFile and cache both empty or both set, and the cache
        // pointer is what the rest of the code tests.
        g->cacheFile.reset();
        return false;
    }
    return true;
}

// Lays out an empty cache: all data room in free block 0, all other headers spare. For 1 megabyte
// there are 4000 headers, so data starts at 24 + 4000 * 24 = 96024 and spans 903976 bytes.
void setUpCache(int megabytes) {
    g->numBlocks = megabytes * BLOCK_HEADERS_PER_MB;
    g->dataOffset = CACHE_HEADER_SIZE + g->numBlocks * BLOCK_HEADER_SIZE;
    g->dataSize = megabytes * BYTES_PER_MB - g->dataOffset;
    // One node per block header is enough, because a used block has at most one node.
    g->nodes.assign(static_cast<size_t>(g->numBlocks), Node{});
    for (int i = 0; i < g->numBlocks; ++i) g->nodes[i].next = i + 1 < g->numBlocks ? i + 1 : -1;
    g->freeNode = 0;
    g->usedNodes = 0;

    KVReport::print("CDHDCache::Init(): copying data into cache memory...\n");
    // The file is all zero at this point, and 0 is a valid block number, so empty lists and list
    // ends must be written explicitly as -1.
    setHead(USED_HEAD, -1);
    setHead(USED_TAIL, -1);
    setHead(FREE_HEAD, 0);
    setHead(FREE_TAIL, 0);
    setField(0, F_SIZE, g->dataSize);
    setField(0, F_FILE, -1);
    setField(0, F_OFFSET, g->dataOffset);
    setField(0, F_NEXT, -1);
    setField(0, F_PREV, -1);
    setField(0, F_KEY, 0);
    for (int32_t b = 1; b < g->numBlocks; ++b) {
        setField(b, F_SIZE, 0);
        setField(b, F_FILE, -1);
        setField(b, F_OFFSET, 0);
        setField(b, F_KEY, 0);
        // Block 1 starts the spare list; its predecessor is -1 because block 0 belongs to the free
        // list.
        setField(b, F_PREV, b - 1 >= 1 ? b - 1 : -1);
        setField(b, F_NEXT, b + 1 < g->numBlocks ? b + 1 : -1);
    }
    setHead(SPARE_HEAD, g->numBlocks > 1 ? 1 : -1);
    setHead(SPARE_TAIL, g->numBlocks > 1 ? g->numBlocks - 1 : -1);
    KVReport::print("1. usedHead=%d\n", head(USED_HEAD));
    KVReport::print("2. usedTail=%d\n", head(USED_TAIL));
    KVReport::print("3. freeHead=%d\n", head(FREE_HEAD));
    KVReport::print("4. freeTail=%d\n", head(FREE_TAIL));
    KVReport::print("5. spareHead=%d\n", head(SPARE_HEAD));
    KVReport::print("6. spareTail=%d\n", head(SPARE_TAIL));
    KVReport::print("7. block 0 size=%d\n", field(0, F_SIZE));
    KVReport::print("8. block 0 dataOffset=%d\n", field(0, F_OFFSET));
    KVReport::print("9. block 0 next=%d\n", field(0, F_NEXT));
    KVReport::print("10. block 0 prev=%d\n", field(0, F_PREV));
    KVReport::print("11. cacheSize=%d\n", megabytes);
    KVReport::print("12. numBlockHeaders=%d\n", g->numBlocks);
}

void initMaximumInstall() {
    KVReport::message("CDHDCache::Init(): CApp::hdConfig == MaxHD.\n");
    // Every file is probed before the first one is mapped, so a missing file ends this step with
    // nothing mapped.
    for (const DataFileInfo& info : DataFileTable) {
        const std::string path = CApp::MakeDataPath(info.name);
        if (!canOpenForReading(path)) {
            KVReport::error("CDHDCache::Init(): cannot open file '%s'.\n", path.c_str());
            KVReport::fatal(
                "Failed to open '%s' from HD using a maximum install. Either this file is not readable, your system "
                "needs to be rebooted, or the file does not exist and you either need to reinstall or switch to a "
                "non-maximum install.\n",
                info.name);
            return;
        }
    }
    for (const DataFileInfo& info : DataFileTable) mapFile(info.fileId, CApp::MakeDataPath(info.name), true);
    g->initialised = true;
}

// Chooses a source for each file separately, install folder first and disc second, so one run can
// mix both kinds.
void initDiscMode(int megabytes) {
    // A missing cache file is not fatal: files in the install folder are still served in place,
    // while lookups that need the cache return null.
    if (makeCacheFile(megabytes)) {
        setUpCache(megabytes);
    } else {
        KVReport::error("CDHDCache::Init(): running without a cache; records of disc files cannot be read.\n");
    }
    KVReport::message("CDHDCache::Init(): memory-mapping CD files...\n");
    for (const DataFileInfo& info : DataFileTable) {
        const std::string hd = CApp::MakeDataPath(info.name);
        KVReport::message("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", hd.c_str());
        if (canOpenForReading(hd)) {
            mapFile(info.fileId, hd, true);
            continue;
        }
        // With no disc folder known the disc path would be the bare name: the end, as the
        // disc path's own report says.
        const char* discFolder = FileManager::getCDPath();
        if (discFolder == nullptr || *discFolder == '\0') {
            // Files mapped in earlier rounds are released before the fatal report, so no partly
            // mapped set remains.
            unmapFiles();
            KVReport::fatal("CApp::get_CDpath: currently no code support for this hardware version of the client.\n");
            return;
        }
        const std::string cd = CApp::get_CDpath(info.name);
        KVReport::message("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", cd.c_str());
        if (canOpenForReading(cd)) {
            mapFile(info.fileId, cd, false);
            continue;
        }
        unmapFiles();
        KVReport::fatal(
            "CDHDCache::Init(): cannot open file '%s' from either HD or CD. Please insert the Kestravel Online CD and "
            "try again. If the problems persist, try a re-installation of the game. %s",
            info.name, SUPPORT_SENTENCE);
        return;
    }
    g->initialised = true;
}

// Bounds of a record given by an index entry, against the data file's size.
bool entryInFile(int32_t offset, int32_t length, long fileSize) {
    // The sum is taken in 64 bits: offset 2000000000 plus length 500000000 would overflow an int32
    // and could pass as in range.
    return offset >= 0 && length >= 0 && static_cast<int64_t>(offset) + length <= static_cast<int64_t>(fileSize);
}

}  // namespace

// This setting and CacheSize are only stored here; Init reads them once, so a change made
// afterwards does not alter a running cache.
void setMaximumInstall(bool maximum) { Config.maxInstall = maximum; }
void setCacheSize(int megabytes) { Config.cacheSize = megabytes; }
bool isMaximumInstall() { return Config.maxInstall; }
int getCacheSize() { return Config.cacheSize; }

void startup() {
    if (g != nullptr) return;
    KVReport::message("CDHDCache::startup(): begin.\n");
    const int instance = KVReport::getInstanceCount();
    // Tested before the state is allocated, so a refused instance leaves g null and the other
    // functions treat the cache as not started.
    if (instance >= 2) {
        KVReport::fatal("CDHDCache::startup: currently no support for running >2 god clients.\n");
        return;
    }
    g = new State;
    // -1 marks an empty chain; 0 would name the first node.
    g->buckets.assign(static_cast<size_t>(NUM_DATA_FILES) * LOOKUP_BUCKETS_PER_FILE, -1);
    char name[32];
    // The instance number keeps two running clients from sharing, and overwriting, one cache file.
    std::snprintf(name, sizeof name, "cache%d.kv", instance);
    g->cachePath = CApp::MakeDataPath(name);
}

void Init() {
    if (g == nullptr) {
        KVReport::error("CDHDCache::Init(): the cache has not been started.\n");
        return;
    }
    if (g->initRan) return;
    // Set before the work starts, so a failed attempt is not repeated until shutdown and startup
    // have made a new state.
    g->initRan = true;
    KVReport::message("CDHDCache::Init(): begin.\n");
    int megabytes = Config.cacheSize;
    if (!Config.maxInstall && (megabytes < 1 || megabytes > MAX_CACHE_SIZE)) {
        KVReport::warning("CDHDCache::Init(): CacheSize %d is outside 1 to %d; using a maximum install instead.\n",
                          megabytes, MAX_CACHE_SIZE);
    }
    if (Config.maxInstall || megabytes < 1 || megabytes > MAX_CACHE_SIZE) initMaximumInstall();
    else initDiscMode(megabytes);
}

void shutdown() {
    if (g == nullptr) return;
    KVReport::message("CDHDCache::shutdown: shutting down...\n");
    g->nodes.clear();
    g->buckets.clear();
    if (g->cacheFile) {
        // Cleared before the mapping goes away so that the pointer never refers to unmapped
        // memory.
        g->cache = nullptr;
        g->cacheFile.reset();  // writes the mapped bytes back, unmaps and closes
    }
    unmapFiles();
    VersionPatches::clear();
    g->retired.clear();
    KVReport::message("CDHDCache::shutdown: removing cache file '%s'\n", g->cachePath.c_str());
    // Comes after the mapping is closed, since some platforms refuse to delete a mapped file, and
    // before g, which holds the path, is deleted.
    std::remove(g->cachePath.c_str());
    delete g;
    g = nullptr;
    KVReport::message("CDHDCache::shutdown: shut down\n");
}

// Bounds are checked here for both routes; disc records then go to the cache, where a hit is
// answered directly and a miss is passed to CacheIn.
const uint8_t* GetFixedItem(int fileId, int index) {
    if (shutdownSequenceStarted) {
        KVReport::error("CDHDCache::GetFixedItem: 'shutdownSequenceStarted'. returning NULL.\n");
        return nullptr;
    }
    if (g == nullptr || !validFileId(fileId)) return nullptr;
    const DataFileInfo& info = DataFileTable[fileId];
    if (info.recordSize <= 0) {
        KVReport::warning("CDHDCache::GetFixedItem: file %d has no fixed-size records.\n", fileId);
        return nullptr;
    }
    // Patches come before the bounds check, so a patch can supply a record beyond the end of the
    // installed file.
    if (VersionPatches::active()) {
        if (const VersionPatch* patch = VersionPatches::find(fileId, index)) {
            // A patch of length 0 hides the installed record instead of falling through to it.
            return patch->length == 0 ? nullptr : patch->data;
        }
    }
    const FileState& fs = g->files[fileId];
    if (index < 0 || fs.view == nullptr) return nullptr;
    // The whole record must fit, and index + 1 is computed in 64 bits so that the largest int does
    // not overflow. With 12-byte records, index 99 needs a file of at least 1200 bytes.
    if (static_cast<int64_t>(index + 1LL) * info.recordSize > static_cast<int64_t>(fs.size)) return nullptr;
    if (fs.onHardDisk) return fs.view + static_cast<size_t>(index) * info.recordSize;
    // CacheIn notices the missing cache, logs a warning and returns null.
    if (g->cache == nullptr) return CacheIn(fileId, index);
    const int key = keyOf(fileId, index);
    const int32_t n = findNode(fileId, key);
    if (n >= 0) {
        const int32_t b = g->nodes[n].block;
        TouchBlock(b);
        // Block start plus the record's place within it: index 5000 under key 4096 lies 904 * 12 =
        // 10848 bytes in.
        return g->cache + field(b, F_OFFSET) + static_cast<size_t>(index - key) * info.recordSize;
    }
    return CacheIn(fileId, index);
}

// Repeats the checks of GetFixedItem because it can also be called directly. It copies from the
// mapped file and does not consult the patches.
const uint8_t* CacheIn(int fileId, int index) {
    if (g == nullptr || g->cache == nullptr) {
        KVReport::warning("CDHDCache::CacheIn: code would have crashed. returning 0 instead.\n");
        return nullptr;
    }
    if (!validFileId(fileId) || DataFileTable[fileId].recordSize <= 0 || index < 0) return nullptr;
    const DataFileInfo& info = DataFileTable[fileId];
    const FileState& fs = g->files[fileId];
    if (fs.view == nullptr || static_cast<int64_t>(index + 1LL) * info.recordSize > static_cast<int64_t>(fs.size)) {
        return nullptr;
    }
    const int key = keyOf(fileId, index);
    const size_t recordPlace = static_cast<size_t>(index - key) * info.recordSize;
    // Without this search a direct call for a cached block would add a second block and node under
    // the same key.
    if (const int32_t n = findNode(fileId, key); n >= 0) {
        TouchBlock(g->nodes[n].block);
        return g->cache + field(g->nodes[n].block, F_OFFSET) + recordPlace;
    }
    const int blockSize = std::max(info.recordsPerBlock, 1) * info.recordSize;
    // The block comes back on the used list but without a lookup node, so each later exit must
    // either add the node or give the block back.
    const int32_t b = GetCacheSpace(fileId, key, blockSize);
    if (b < 0) return nullptr;
    uint8_t* dest = g->cache + field(b, F_OFFSET);
    const int64_t start = static_cast<int64_t>(key) * info.recordSize;
    // The last block of a file may be short. In a 3600-byte file with 256 records of 12 bytes per
    // block, the block at key 256 starts at 3072, so 528 bytes are copied.
    const size_t available = static_cast<size_t>(std::min<int64_t>(blockSize, fs.size - start));
    std::memcpy(dest, fs.view + start, available);
    // Clears the rest of the block, which may still hold bytes of an evicted one.
    std::memset(dest + available, 0, static_cast<size_t>(blockSize) - available);
    if (!addNode(fileId, key, b)) {
        unlink(USED, b);
        FreeBlock(b);
        return nullptr;
    }
    return dest + recordPlace;
}

// Resolves a record in two steps, first its index entry and then its data. Either file may be on
// the hard disk or on the disc, so the entry itself may pass through the cache.
const uint8_t* GetCacheItem(int idxFileId, int dataFileId, int index, int32_t* length, int32_t* extra) {
    int32_t ignoredLength = 0, ignoredExtra = 0;
    if (length == nullptr) length = &ignoredLength;
    if (extra == nullptr) extra = &ignoredExtra;
    *length = 0;
    if (shutdownSequenceStarted) {
        KVReport::error(
            "CDHDCache::GetCacheItem: 'shutdownSequenceStarted'. program would probably crash if we did not set "
            "'*size = 0' and 'return NULL'!");
        return nullptr;
    }
    if (g == nullptr || !validFileId(idxFileId) || !validFileId(dataFileId)) return nullptr;
    if (VersionPatches::active()) {
        if (const VersionPatch* patch = VersionPatches::find(dataFileId, index)) {
            *length = patch->length;
            *extra = patch->extra;
            return patch->length == 0 ? nullptr : patch->data;
        }
    }
    const FileState& idx = g->files[idxFileId];
    const FileState& data = g->files[dataFileId];
    int32_t offset = 0, size = 0;
    // With both files in the install folder the entry is read straight from the index view,
    // without touching the cache.
    if (idx.onHardDisk && data.onHardDisk) {
        if (idx.view == nullptr) {
            KVReport::warning("CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n");
            return nullptr;
        }
        if (index < 0 || static_cast<int64_t>(index + 1LL) * INDEX_ENTRY_SIZE > static_cast<int64_t>(idx.size)) {
            return nullptr;
        }
        const uint8_t* entry = idx.view + static_cast<size_t>(index) * INDEX_ENTRY_SIZE;
        offset = readLE32(entry);
        size = readLE32(entry + 4);
        *extra = readLE32(entry + 8);
    } else {
        // Offset, length and extra are copied out at once, because the entry may lie in a cache
        // block that the later request for data room evicts.
        const uint8_t* entry = GetFixedItem(idxFileId, index);
        if (entry == nullptr) {
            KVReport::warning("CDHDCache::GetCacheItem(2): code would have crashed. returning 0 instead.\n");
            return nullptr;
        }
        offset = readLE32(entry);
        size = readLE32(entry + 4);
        *extra = readLE32(entry + 8);
    }
    // A negative offset marks a record that does not exist, which is ordinary and therefore not
    // logged, unlike an entry that points outside the file.
    if (offset < 0) return nullptr;
    if (!entryInFile(offset, size, data.size)) {
        KVReport::warning(
            "CDHDCache::GetCacheItem: index entry %d of file %d (offset %d, length %d) lies outside file %d of %ld "
            "bytes.\n",
            index, idxFileId, offset, size, dataFileId, data.size);
        return nullptr;
    }
    if (size == 0) return nullptr;
    // The view cannot be null here: a file without one has size 0, and any non-empty record was
    // refused by the bounds check.
    if (data.onHardDisk) {
        *length = size;
        return data.view + offset;
    }
    if (g->cache == nullptr) {
        KVReport::warning("CDHDCache::GetCacheSpace: code would have crashed. returning 0 instead.\n");
        return nullptr;
    }
    // Data records are cached one per block, so the plain record index is the key.
    if (const int32_t n = findNode(dataFileId, index); n >= 0) {
        TouchBlock(g->nodes[n].block);
        *length = size;
        return g->cache + field(g->nodes[n].block, F_OFFSET);
    }
    const int32_t b = GetCacheSpace(dataFileId, index, size);
    if (b < 0) return nullptr;
    uint8_t* dest = g->cache + field(b, F_OFFSET);
    std::memcpy(dest, data.view + offset, static_cast<size_t>(size));
    if (!addNode(dataFileId, index, b)) {
        unlink(USED, b);
        FreeBlock(b);
        return nullptr;
    }
    *length = size;
    return dest;
}

// Reserves room and labels the block, but adds no lookup node; the caller does that after copying
// the bytes. Every block handed out earlier may have been evicted by the time this returns.
int GetCacheSpace(int fileId, int key, int size) {
    if (g == nullptr || g->cache == nullptr) {
        KVReport::warning("CDHDCache::GetCacheSpace: code would have crashed. returning 0 instead.\n");
        return -1;
    }
    // A request larger than the whole data area is refused up front; otherwise it would empty the
    // cache and still fail.
    if (size <= 0 || size > g->dataSize) {
        KVReport::error("CDHDCache::GetCacheSpace: a block of %d bytes cannot be cached in a data area of %d bytes.\n",
                        size, g->dataSize);
        return -1;
    }
    for (;;) {
        int32_t candidate = firstFit(size);
        while (candidate < 0) {
            const int32_t received = evictLeastRecentlyUsed();
            if (received < 0) {
                KVReport::error("CDHDCache::GetCacheSpace: no room for a block of %d bytes.\n", size);
                return -1;
            }
            // Only the block that received the evicted room needs checking: the other free blocks
            // already failed the search and have not grown.
            if (field(received, F_SIZE) >= size) candidate = received;
        }
        int32_t b = candidate;
        // An exact fit moves the block as it is, which needs no spare header and leaves no free
        // block of size 0.
        if (field(candidate, F_SIZE) == size) {
            unlink(FREE, candidate);
        } else {
            b = head(SPARE_HEAD);
            if (b < 0) {
                // A split needs a header: free one by evicting, then look again, since the
                // eviction may have merged the candidate into a neighbour.
                if (evictLeastRecentlyUsed() < 0) {
                    KVReport::error("CDHDCache::GetCacheSpace: no block header left for %d bytes.\n", size);
                    return -1;
                }
                continue;
            }
            unlink(SPARE, b);
            const int32_t candidateSize = field(candidate, F_SIZE);
            // The new block takes the tail end, so the free block keeps its offset and its place
            // in the ordered list. Taking 49152 bytes from a free block at 96024 of size 903976
            // puts the new block at 950848 and leaves 854824 bytes free.
            setField(b, F_OFFSET, field(candidate, F_OFFSET) + candidateSize - size);
            setField(b, F_SIZE, size);
            setField(candidate, F_SIZE, candidateSize - size);
        }
        pushFront(USED, b);
        setField(b, F_FILE, fileId);
        setField(b, F_KEY, key);
        return b;
    }
}

// Works from the offset and size still in the header. With free blocks at 100 (size 50) and 180
// (size 20), releasing one at 150 of size 30 first grows the left block to 80, then, as 100 + 80 =
// 180, to 100; two headers become spare.
int FreeBlock(int block) {
    if (g == nullptr || g->cache == nullptr || block < 0 || block >= g->numBlocks) return -1;
    const int32_t offset = field(block, F_OFFSET);
    const int32_t size = field(block, F_SIZE);
    int32_t prev = -1;
    // Stops at the last free block placed before this one, which gives both possible neighbours
    // and the insertion point.
    for (int32_t b = head(FREE_HEAD); b >= 0 && field(b, F_OFFSET) < offset; b = field(b, F_NEXT)) prev = b;
    const int32_t next = prev >= 0 ? field(prev, F_NEXT) : head(FREE_HEAD);
    if (prev >= 0 && field(prev, F_OFFSET) + field(prev, F_SIZE) == offset) {
        setField(prev, F_SIZE, field(prev, F_SIZE) + size);
        toSpare(block);
        if (next >= 0 && field(prev, F_OFFSET) + field(prev, F_SIZE) == field(next, F_OFFSET)) {
            setField(prev, F_SIZE, field(prev, F_SIZE) + field(next, F_SIZE));
            // Must come before toSpare, which overwrites the links that this step needs.
            unlink(FREE, next);
            toSpare(next);
        }
        return prev;
    }
    if (next >= 0 && offset + size == field(next, F_OFFSET)) {
        // The right neighbour grows downwards. It still lies after prev, so its place in the list
        // stays correct.
        setField(next, F_OFFSET, offset);
        setField(next, F_SIZE, field(next, F_SIZE) + size);
        toSpare(block);
        return next;
    }
    setField(block, F_FILE, -1);
    setField(block, F_KEY, 0);
    // With no touching neighbour the block keeps its own header and joins the free list in offset
    // order.
    insertAfter(FREE, prev, block);
    return block;
}

// The block must be on the used list; the range check alone does not establish that.
void TouchBlock(int block) {
    if (g == nullptr || g->cache == nullptr || block < 0 || block >= g->numBlocks) return;
    if (head(USED_HEAD) == block) return;
    unlink(USED, block);
    pushFront(USED, block);
}

void DropCachedItem(int fileId, int index) {
    if (g == nullptr || g->cache == nullptr || !validFileId(fileId) || index < 0) return;
    // Files in the install folder are served in place and have no cached copy to forget.
    if (g->files[fileId].onHardDisk) return;
    const int key = DataFileTable[fileId].recordSize > 0 ? keyOf(fileId, index) : index;
    const int32_t n = findNode(fileId, key);
    if (n < 0) return;
    const int32_t b = g->nodes[n].block;
    removeNode(n);
    unlink(USED, b);
    FreeBlock(b);
}

bool remapFile(int fileId) {
    if (g == nullptr || !validFileId(fileId)) return false;
    FileState& fs = g->files[fileId];
    // The mapping is shared with the file, so bytes rewritten in place already show through
    // it; only a file that changed its length needs a new view.
    int64_t length = 0;
    if (fs.view != nullptr && kvp::paths::fileSize(kvp::paths::toSlashes(fs.path), length) && length == fs.size) {
        return true;
    }
    // Moving the old mapping aside also leaves fs.map empty before the new one is made.
    if (fs.map) g->retired.push_back(std::move(fs.map));
    fs.map = std::make_unique<CMMF>(fs.path.c_str());
    fs.view = fs.map->Open();
    fs.size = fs.view != nullptr ? fs.map->size() : 0;
    // False means that the new mapping failed; the file then has no view and its lookups return
    // null until a later remap succeeds.
    return fs.view != nullptr;
}

bool isStarted() { return g != nullptr; }
bool isInitialised() { return g != nullptr && g->initialised; }
bool isOnHardDisk(int fileId) { return g != nullptr && validFileId(fileId) && g->files[fileId].onHardDisk; }
const uint8_t* fileView(int fileId) { return g != nullptr && validFileId(fileId) ? g->files[fileId].view : nullptr; }
long fileSize(int fileId) { return g != nullptr && validFileId(fileId) ? g->files[fileId].size : 0; }
const char* cacheFilePath() { return g != nullptr ? g->cachePath.c_str() : ""; }
const uint8_t* cacheView() { return g != nullptr ? g->cache : nullptr; }
// This and the two data area queries report 0 when there is no mapped cache, as in a maximum
// install.
int numBlockHeaders() { return g != nullptr && g->cache != nullptr ? g->numBlocks : 0; }
int32_t dataAreaOffset() { return g != nullptr && g->cache != nullptr ? g->dataOffset : 0; }
int32_t dataAreaSize() { return g != nullptr && g->cache != nullptr ? g->dataSize : 0; }

ListHeads listHeads() {
    // -1 in each place reads as six empty ends, the same value an empty list has.
    if (g == nullptr || g->cache == nullptr) return ListHeads{-1, -1, -1, -1, -1, -1};
    return ListHeads{head(USED_HEAD), head(USED_TAIL), head(FREE_HEAD), head(FREE_TAIL), head(SPARE_HEAD),
                     head(SPARE_TAIL)};
}

BlockHeader blockHeader(int block) {
    // For a block out of range the result looks like an unused header: no size, no file, no links.
    if (g == nullptr || g->cache == nullptr || block < 0 || block >= g->numBlocks) return BlockHeader{0, -1, 0, -1, -1, 0};
    return BlockHeader{field(block, F_SIZE), field(block, F_FILE), field(block, F_OFFSET),
                       field(block, F_NEXT), field(block, F_PREV), field(block, F_KEY)};
}

// Expects the key of a block, not any record index: record 5000 of a file with 4096 records per
// block is found under 4096. Unlike a lookup, it does not change the order of use.
int findCachedBlock(int fileId, int key) {
    if (g == nullptr || g->cache == nullptr || !validFileId(fileId)) return -1;
    const int32_t n = findNode(fileId, key);
    return n >= 0 ? g->nodes[n].block : -1;
}

int usedNodeCount() { return g != nullptr ? g->usedNodes : 0; }

void DropCachedFile(int fileId) {
    if (g == nullptr || g->cache == nullptr || !validFileId(fileId)) return;
    for (int32_t b = head(USED_HEAD); b >= 0;) {
        // Saved first because unlink resets the block's own next link to -1. The saved block
        // remains valid, since freeing b changes only b and blocks on the free list.
        const int32_t next = field(b, F_NEXT);
        if (field(b, F_FILE) == fileId) {
            const int32_t n = findNode(fileId, field(b, F_KEY));
            if (n >= 0) removeNode(n);
            unlink(USED, b);
            FreeBlock(b);
        }
        b = next;
    }
}

// Leaves onHardDisk as it was, so the bytes are read by the same route, in place or through the
// cache, that the file used before.
void ServeFileFromMemory(int fileId, const uint8_t* bytes, long size) {
    if (g == nullptr || !validFileId(fileId)) return;
    FileState& fs = g->files[fileId];
    fs.map.reset();
    fs.view = bytes;
    fs.size = bytes != nullptr && size > 0 ? size : 0;
    // Cached blocks hold copies of the former contents and would otherwise still be found under
    // their old keys.
    DropCachedFile(fileId);
}

}  // namespace CDHDCache
