#include "windows/PartyGump.h"

#include "app/CallRecord.h"

PartyGump::PartyGump() : CGump(0, 0, nullptr, nullptr, 1, 0, 0) { nameTag = "PartyGump"; }

void PartyGump::RebuildEntries() { CallRecord::note("PartyGump::RebuildEntries"); }
void PartyGump::DeleteEntries() { CallRecord::note("PartyGump::DeleteEntries"); }
void PartyGump::CreateLeaderButton() { CallRecord::note("PartyGump::CreateLeaderButton"); }
void PartyGump::DeleteLeaderButton() { CallRecord::note("PartyGump::DeleteLeaderButton"); }

PartyGump* PartyGump::Find() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsPartyGump()) return static_cast<PartyGump*>(g);
    return nullptr;
}

PartyChatGump::PartyChatGump() : CGump(1, 1, nullptr, nullptr, 1, 200, 100) {
    nameTag = "party chat gump";
    CGumpManager::partyChatGump = GumpRef(this);
}

void PartyChatGump::AddMessage(const std::u16string& text) {
    CallRecord::note("PartyChatGump::AddMessage");
    lines.push_back(text);
}

PartyChatGump* PartyChatGump::Find() { return dynamic_cast<PartyChatGump*>(CGumpManager::partyChatGump.get()); }

void PartyChatGump::CloseSteps() {
    if (CGumpManager::partyChatGump.is(this)) CGumpManager::partyChatGump.reset();
    CGump::CloseSteps();
}
