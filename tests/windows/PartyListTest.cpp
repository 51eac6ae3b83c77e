// The party list: finding a member by serial, the reset to the start state and the clearing of
// the members alone.
#include "windows/PartyList.h"

#include <gtest/gtest.h>

namespace {

TEST(PartyListTest, FindAndReset) {
    // The list is static state shared with the other tests of the process, so each test starts
    // from Reset and not from what an earlier one left.
    PartyList::Reset();
    PartyList::members()[0] = {0x1000, "Leader"};
    PartyList::members()[9] = {0x2222, "Last"};
    // Both flags are set to the opposite of what Reset gives them, so the checks at the end cannot
    // pass by chance.
    PartyList::canLoot = false;
    PartyList::isLeader = false;

    int index = -1;
    EXPECT_TRUE(PartyList::Find(0x2222, &index));
    EXPECT_EQ(index, 9);
    EXPECT_TRUE(PartyList::Find(0x1000, &index));
    EXPECT_EQ(index, 0);
    // The -1 is put back because the last hit left 0 here; only then does the check below show
    // that a failed Find leaves the index alone.
    index = -1;
    EXPECT_FALSE(PartyList::Find(0x3333, &index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(PartyList::Find(0, &index));  // an empty slot matches 0
    // Slot 0 still holds 0x1000, so the search for 0 runs on to slot 1, the first empty one.
    EXPECT_EQ(index, 1);

    PartyList::Reset();
    EXPECT_FALSE(PartyList::Find(0x1000));
    EXPECT_FALSE(PartyList::Find(0x2222));
    for (const PartyList::Member& m : PartyList::members()) {
        EXPECT_EQ(m.serial, 0u);
        EXPECT_TRUE(m.name.empty());
    }
    EXPECT_TRUE(PartyList::canLoot);
    EXPECT_TRUE(PartyList::isLeader);
}

TEST(PartyListTest, ClearEmptiesTheMembersAndKeepsTheFlagsAndTheInvitation) {
    PartyList::Reset();
    PartyList::members()[4] = {0x4444, "Member"};
    PartyList::canLoot = false;
    PartyList::isLeader = false;
    PartyList::inviter = 0x1234;
    PartyList::invitationPending = true;
    PartyList::Clear();
    EXPECT_FALSE(PartyList::Find(0x4444));
    EXPECT_TRUE(PartyList::members()[4].name.empty());
    EXPECT_FALSE(PartyList::canLoot);
    EXPECT_FALSE(PartyList::isLeader);
    EXPECT_EQ(PartyList::inviter, 0x1234u);
    EXPECT_TRUE(PartyList::invitationPending);
    PartyList::Reset();
    EXPECT_EQ(PartyList::inviter, 0u);
    EXPECT_FALSE(PartyList::invitationPending);
}

}  // namespace
