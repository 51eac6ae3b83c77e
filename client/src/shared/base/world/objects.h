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
    // The map position (x, y), as MapManager::GetDistance takes it. The mobile classes are not
    // built yet: this is the least the sound needs.
    const short* GetPosition() const { return m_position; }
    void SetPosition(short x, short y) {
        m_position[0] = x;
        m_position[1] = y;
    }

private:
    uint32_t m_serial;
    short m_position[2] = {0, 0};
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
