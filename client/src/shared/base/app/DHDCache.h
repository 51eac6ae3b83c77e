// The data cache: the one way the program reads records of its 17 large indexed data files
// (map blocks, statics, art, animations, sounds, textures, gump art, multis, skills).
//
// A caller names a file by its DataFileId and a record by its index and receives a pointer to
// the record's bytes, with the record's length and the extra value of its index entry.
//
// Each file lives either in the install folder (the "hard disk") or in the client folder of
// the install disc. A hard-disk file is mapped and its records are handed out in place. A disc
// file is mapped too, but its records are copied on first use into the cache file
// ("cache0.kv", "cache1.kv" for a second running client) in the install folder, which keeps
// the most recently used blocks and evicts the least recently used ones when it needs room. In
// a maximum install every file must be on the hard disk and no cache file is made.
//
// Patches of the patch file are looked up before either; server updates are written into the
// installed files (VersionManager.h).
//
// Returned pointers address read-only bytes. A hard-disk pointer stays valid until shutdown
// (a view replaced after an update is kept until then); a disc pointer stays valid until its
// block is evicted, that is until the next request that copies a record into the cache.
//
// All callers run on the main thread.
#pragma once

#include <cstdint>
#include <string>

enum DataFileId : int32_t {
    DATAFILE_MAP0 = 0,
    DATAFILE_STAIDX0 = 1,
    DATAFILE_STATICS0 = 2,
    DATAFILE_ARTIDX = 3,
    DATAFILE_ART = 4,
    DATAFILE_ANIMIDX = 5,
    DATAFILE_ANIM = 6,
    DATAFILE_SOUNDIDX = 7,
    DATAFILE_SOUND = 8,
    DATAFILE_TEXIDX = 9,
    DATAFILE_TEXMAPS = 10,
    DATAFILE_GUMPIDX = 11,
    DATAFILE_GUMPART = 12,
    DATAFILE_MULTIIDX = 13,
    DATAFILE_MULTI = 14,
    DATAFILE_SKILLSIDX = 15,
    DATAFILE_SKILLS = 16,
};

constexpr int NUM_DATA_FILES = 17;

// One row of the data file table.
struct DataFileInfo {
    int32_t fileId;
    int32_t recordsPerBlock;  // records copied together into one cache block
    int32_t recordSize;       // bytes; -1 for a data file whose records are found through an index
    char name[40];
};

// The 17 files in id order.
extern const DataFileInfo DataFileTable[NUM_DATA_FILES];

// Index entries of every index file: offset (negative when the record does not exist),
// length and extra, each a little-endian int32.
constexpr int INDEX_ENTRY_SIZE = 12;

// A record sent by the server, to be stored in the installed files.
struct CVersionedItem {
    int32_t idxFileId;
    int32_t dataFileId;
    int32_t index;
    int32_t extra;
    const uint8_t* data;
    int32_t length;
};

namespace CDHDCache {

// Sizes of the cache file for a cache of CacheSize megabytes (of 1,000,000 bytes).
constexpr int CACHE_HEADER_SIZE = 24;
constexpr int BLOCK_HEADER_SIZE = 24;
constexpr int BLOCK_HEADERS_PER_MB = 4000;
constexpr int BYTES_PER_MB = 1000000;
constexpr int LOOKUP_BUCKETS_PER_FILE = 4096;
// The largest CacheSize accepted (the file size must fit a 32-bit offset).
constexpr int MAX_CACHE_SIZE = 2000;

// Logs, clears the tables and forms the cache file path. An instance number of 2 or more is
// fatal. Does nothing when already started.
void startup();
// Opens and maps the 17 files and, outside a maximum install, makes the cache file. Runs once.
void Init();
// Unmaps everything, frees the patch table and deletes the cache file; back to never-started.
void shutdown();

// Settings that the configuration hands over before Init: "HdUsage" (maximum install unless
// told otherwise) and "CacheSize" in megabytes (0 until set). A CacheSize below 1 outside a
// maximum install is treated as a maximum install, with a warning.
void setMaximumInstall(bool maximum);
void setCacheSize(int megabytes);
bool isMaximumInstall();
int getCacheSize();

// Record index of a variable-size data file through its index file. Stores the record's
// length and extra value; returns null with length 0 when the record does not exist, is empty,
// lies outside its file or cannot be cached. Refused after the shutdown mark.
const uint8_t* GetCacheItem(int idxFileId, int dataFileId, int index, int32_t* length, int32_t* extra);
// Record index of a fixed-size file (an index file or "map0.mul"); null when there is none.
// Refused after the shutdown mark.
const uint8_t* GetFixedItem(int fileId, int index);

// Copies the block that holds record index of a disc file into the cache; returns the
// record's place, or null.
const uint8_t* CacheIn(int fileId, int index);
// Finds room for a block of size bytes, evicting least recently used blocks as needed; returns
// the block number, already at the head of the used list, or -1 when no room can be had.
int GetCacheSpace(int fileId, int key, int size);
// Returns a block's room to the free list, merging it with touching neighbours; returns the
// number of the free block that now holds the room. The block must be on no list.
int FreeBlock(int block);
// Moves a used block to the head of the used list.
void TouchBlock(int block);
// Forgets the cached copy of the block that holds record index of a disc file, if any.
void DropCachedItem(int fileId, int index);

// Stores a server-sent record in the installed index and data files (VersionManager.cpp).
void AddVersionedItem(const CVersionedItem& record);

// --- Inspection, for the maintenance log and tests. ---

struct BlockHeader {
    int32_t size;
    int32_t fileId;
    int32_t dataOffset;
    int32_t next;
    int32_t prev;
    int32_t key;
};
struct ListHeads {
    int32_t usedHead, usedTail, freeHead, freeTail, spareHead, spareTail;
};

bool isStarted();
bool isInitialised();
// Whether the file was found in the install folder (false for a disc file).
bool isOnHardDisk(int fileId);
// The current view of a file's mapping and its size (null and 0 when none).
const uint8_t* fileView(int fileId);
long fileSize(int fileId);
// The cache file's path ("" before startup).
const char* cacheFilePath();
// The mapped cache file (null in a maximum install).
const uint8_t* cacheView();
int numBlockHeaders();
int32_t dataAreaOffset();
int32_t dataAreaSize();
ListHeads listHeads();
BlockHeader blockHeader(int block);
// The block that holds key of fileId in the lookup table, or -1.
int findCachedBlock(int fileId, int key);
// Lookup nodes in use.
int usedNodeCount();

// Internal: the update step gives a file a new view after it rewrote the file, when the file's
// length changed (bytes rewritten in place show through the old view). The old view is kept
// until shutdown so that pointers already handed out stay readable.
bool remapFile(int fileId);

// For checking the record readers on bytes in memory (the fuzz targets): the file is served
// from the caller's bytes in place of its mapping, as if it held them, and every cached block
// of it is forgotten. The bytes must stay until shutdown or the next call for the file.
void ServeFileFromMemory(int fileId, const uint8_t* bytes, long size);
// Forgets every cached block of a disc file.
void DropCachedFile(int fileId);

}  // namespace CDHDCache
