// The object store: the world objects, their look-up by serial and the tile data. The store
// and the object classes are not built yet: the store's per-tick operations note their calls
// (CallRecord) and the tile data is not read.
#pragma once

#include <cstdint>

#include "app/MemoryManager.h"

// The player's world object.
class CPlayerMobile : public KVChecked {
public:
    explicit CPlayerMobile(uint32_t serial);
    ~CPlayerMobile() override;
    uint32_t serial() const { return m_serial; }

private:
    uint32_t m_serial;
};

namespace CObjectManager {

// Logs "CObjectManager::startup: begin.\n".
void startup();
void shutdown();
bool isStarted();
// Moves the world objects on by one world tick.
void UpdateMovement();
// Once per clock second: ages the saved overhead texts.
void AgeSavedOverheadTexts();
// Forgets every world object before another login or shard.
void ReleaseWorldObjects();

}  // namespace CObjectManager
