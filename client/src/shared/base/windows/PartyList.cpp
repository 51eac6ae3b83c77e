/*
 * Keeps one process-wide set of party entries and flags, shared by its callers through references
 * and globals; emptying the entries also refreshes the manifest if it is open.
 */
#include "windows/PartyList.h"

#include "windows/PartyGump.h"

namespace PartyList {

namespace {

std::array<Member, MEMBER_COUNT> g_members;

}  // namespace

bool canLoot = true;
bool isLeader = true;
uint32_t inviter = 0;
bool invitationPending = false;

std::array<Member, MEMBER_COUNT>& members() { return g_members; }

bool Find(uint32_t serial, int* index) {
    for (int i = 0; i < MEMBER_COUNT; ++i) {
        if (g_members[size_t(i)].serial == serial) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

void Reset() {
    // Clear leaves the flags and invitation alone, so they are set back here.
    Clear();
    canLoot = true;
    isLeader = true;
    inviter = 0;
    invitationPending = false;
}

// The manifest's loot text is drawn again from the new state.
void Clear() {
    g_members.fill(Member{});
    if (PartyGump* window = PartyGump::Find()) window->ClearLootOverlay();
}

}  // namespace PartyList
