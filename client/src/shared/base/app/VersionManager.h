// Changes to the game data that leave the installation disc alone.
//
// The patch file "verdata.mul", beside the data files, holds replacement records. Its
// directory is read once at start-up (LoadVersionFile): records of the 17 data files are then
// handed out by the data cache from the patch file instead of the installed files, and the
// patches of the tables that live in memory (animated-item data, hues, bitmap fonts) are
// applied at once.
//
// Server updates (CDHDCache::AddVersionedItem) are written into the installed index and data
// files; an update replaces an earlier patch of the same record.
//
// CVersionManager holds the base numbers of one numbering of every kind of updatable item.
#pragma once

#include <cstdint>

// Reads "verdata.mul" when "UseVerData" is on; called once after CDHDCache::Init.
void LoadVersionFile();
// The same reading for a patch file's bytes held by the caller, which must keep them until
// the table is cleared (VersionPatches::clear or the data cache's shutdown). Any table read
// before is dropped first.
void ReadVersionData(const uint8_t* bytes, long size);

// One patched record of a data file; data points into the patch file's mapping, which stays
// mapped until the data cache shuts down. A length of 0 means the record is deleted.
struct VersionPatch {
    int32_t index;
    int32_t offset;
    int32_t length;
    int32_t extra;
    const uint8_t* data;
};

namespace VersionPatches {

// "UseVerData": on by default; off means no patch file is read and no patch is looked up.
void setUseVerData(bool on);
bool useVerData();

// Whether patches of data files are being served (the setting is on and a table is loaded).
bool active();
// The patch of record index of data file fileId (the last one in the file's directory), or
// null.
const VersionPatch* find(int fileId, int index);
// Removes every patch of record index of fileId.
void drop(int fileId, int index);
// The number of patches in the table.
int count();
// Frees the table and unmaps the patch file. "UseVerData" stays as it is (the configuration
// resets it).
void clear();

}  // namespace VersionPatches

// The file ids of the patch file's directory that are not data files.
constexpr int VERDATA_ANIMDATA = 31;
constexpr int VERDATA_HUES = 32;
constexpr int VERDATA_FONT = 33;

// Kinds of server-updatable items in the one numbering.
enum class VersionKind : int { Art, TileData, AnimData, Hues, Regions, Skills, Multis, MapBlocks, StaticsBlocks };

namespace CVersionManager {

// Logs "CVersionManager::startup: begin.\n" (message level) and sets the base numbers.
void startup();
// Does nothing but return to the never-started state (all numbers 0).
void shutdown();

// The first number of a kind (0 before startup); map and statics blocks share the end of the
// numbering.
int32_t base(VersionKind kind);
// How many numbers a kind has (0 for map and statics blocks).
int32_t count(VersionKind kind);
// base(kind) + item.
int32_t versionNumber(VersionKind kind, int32_t item);
// The notification step of a loader or packet handler that touched an updatable item: does
// nothing in this program.
void NotifyVersion(int32_t number);

}  // namespace CVersionManager
