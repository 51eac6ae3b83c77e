#include "world/AnimList.h"

#include <algorithm>
#include <vector>

#include "gumps/Sequence.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// The creatures on the list, in the order they started.
std::vector<CMobile*> g_list;

// Takes the creature out of its draw list, changes its fields with the tick counter back to 0,
// and lists it again, so that its bounds and dirty rectangles follow.
template <class Fields>
void Change(CMobile* m, Fields change) {
    const bool listed = m->inList;
    if (listed) m->RemoveFromDrawList();
    change();
    m->tickCounter = 0;
    if (listed) m->AddToDrawList();
}

}  // namespace

namespace AnimList {

void Start(CMobile* m) {
    if (m->listMarker == 1) return;
    g_list.push_back(m);
    m->listMarker = 1;
}

int Stop(CMobile* m, uint8_t value) {
    const int32_t dying = m->deathPending;
    if (m->listMarker == 1) {
        if (m->inList) {
            m->RemoveFromDrawList();
            m->actionPlaying = 0;
            m->AddToDrawList();
        } else {
            m->actionPlaying = 0;
        }
        g_list.erase(std::remove(g_list.begin(), g_list.end(), m), g_list.end());
        m->listMarker = -1;
    }
    // The sequence that waited for this action goes on.
    if (const uint32_t sequence = m->sequence) {
        m->sequence = 0;
        Sequences::Advance(sequence);
    }
    if (dying && !m->IsPlayer()) {
        m->deathPending = 0;
        DeathLinkTable::End(0, m->serial(), value != 0);
        return 1;
    }
    m->deathPending = 0;
    return 0;
}

void Tick() {
    // A creature may leave the list (or be released) during its step: walk a copy, and skip
    // those that are no longer on the list.
    const std::vector<CMobile*> walk = g_list;
    for (CMobile* m : walk) {
        if (std::find(g_list.begin(), g_list.end(), m) == g_list.end()) continue;
        const uint16_t t = m->tickCounter;
        m->tickCounter = uint16_t(t + 1);
        if (t > m->delay) Step(m);
    }
}

void Step(CMobile* m) {
    if (!m->reverse) {
        if (m->frame < m->frameCount - 1) {
            Change(m, [m] { ++m->frame; });
        } else if (m->repeatIndex != m->repeatCount - 1) {
            Change(m, [m] {
                ++m->repeatIndex;
                m->frame = 0;
            });
        } else if (m->bounce) {
            Change(m, [m] {
                m->reverse = 1;
                m->bounce = 0;
                --m->frame;
            });
        } else {
            Stop(m, 0);
        }
        return;
    }
    if (m->frame != 0 && m->frame <= m->frameCount) {
        Change(m, [m] { --m->frame; });
    } else if (m->repeatIndex != 0) {
        Change(m, [m] {
            --m->repeatIndex;
            m->frame = uint16_t(m->frameCount - 1);
        });
    } else if (m->bounce) {
        Change(m, [m] {
            m->reverse = 0;
            m->bounce = 0;
            ++m->frame;
        });
    } else {
        Stop(m, 0);
    }
}

int32_t Count() { return int32_t(g_list.size()); }

bool Contains(const CMobile* m) { return std::find(g_list.begin(), g_list.end(), m) != g_list.end(); }

void Clear() {
    for (CMobile* m : g_list) m->listMarker = -1;
    g_list.clear();
}

}  // namespace AnimList
