// The player status handlers: a mobile's status report (name, hits, attributes, gold), its
// three pools together or one at a time, the war state and the fight notices. They fill the
// status bars, the health bars and the vendor window of the mobile.
#include <cstdio>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "net/HandlerChecks.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "windows/TargetGump.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// The status report's name field.
constexpr size_t kNameField = 30;
// The hue and font of the attribute lines.
constexpr uint16_t kStatLineHue = 368;
constexpr uint16_t kStatLineFont = 3;

// The pools a pool packet carries.
enum class Pool { Hits, Mana, Stamina };

// The first top-level status bar of the object, or null.
CStatusGump* FirstStatusBar(const CObj* obj) {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsStatusGump() && g->owner() == obj) return static_cast<CStatusGump*>(g);
    return nullptr;
}

// An attribute line when the value changed since a report that gave one.
void ReportChange(const char* attribute, int32_t remembered, int32_t now) {
    if (remembered == -1 || remembered == now || !Option(BoolOption::StatReport)) return;
    char line[96];
    std::snprintf(line, sizeof line, "Your %s has changed by %d.  It is now %d.", attribute, int(now - remembered),
                  int(now));
    ShowSystemBark(kStatLineHue, kStatLineFont, line);
}

// Stores one pool's maximum and current in the player and in the mobile's first status bar.
void UpdatePool(CMobile* mobile, Pool pool, uint16_t maximum, uint16_t current) {
    if (mobile->IsPlayer()) {
        auto* player = static_cast<CPlayerMobile*>(mobile);
        switch (pool) {
        case Pool::Hits: player->maxHits = maximum, player->hits = current; break;
        case Pool::Mana: player->maxMana = maximum, player->mana = current; break;
        case Pool::Stamina: player->maxStamina = maximum, player->stamina = current; break;
        }
    }
    if (pool == Pool::Hits) CTargetGump::SetHits(mobile, current, maximum);
    if (CStatusGump* bar = FirstStatusBar(mobile)) {
        StatusRecord& r = bar->record;
        switch (pool) {
        case Pool::Hits: r.maxHits = maximum, r.hits = current; break;
        case Pool::Mana: r.maxMana = maximum, r.mana = current; break;
        case Pool::Stamina: r.maxStamina = maximum, r.stamina = current; break;
        }
    }
}

CMobile* FindMobile(uint32_t serial) {
    CItemObj* obj = CObjectManager::FindObject(serial);
    return obj && obj->IsMobile() ? static_cast<CMobile*>(obj) : nullptr;
}

void HandlePoolUpdate(PacketView& packet, Pool pool, const char* name) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t maximum = 0, current = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, maximum);
    Packet_GetShort(packet, offset, current);
    if (PacketIsShort(packet, name)) return;
    CMobile* mobile = FindMobile(serial);
    if (!mobile) return;
    UpdatePool(mobile, pool, maximum, current);
    if (CStatusGump* bar = FirstStatusBar(mobile)) bar->Redraw();
}

}  // namespace

namespace PacketManager {

// 0x11: the status report of a mobile. Without the extended block only the name and hits
// are given; the rest of the record is zero.
void HandleMobileStatus(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t rename = 0, extended = 0;
    StatusRecord r;
    Packet_GetLong(packet, offset, serial);
    const uint8_t* name = Packet_GetBytes(packet, offset, kNameField);
    Packet_GetShort(packet, offset, r.hits);
    Packet_GetShort(packet, offset, r.maxHits);
    Packet_GetByte(packet, offset, rename);
    Packet_GetByte(packet, offset, extended);
    if (PacketIsShort(packet, "HandleMobileStatus")) return;
    // The name ends at its 0 byte or at the field's end; the record keeps a terminator.
    const size_t length = strnlen(reinterpret_cast<const char*>(name), kNameField - 1);
    std::memcpy(r.name, name, length);

    CItemObj* obj = CObjectManager::FindObject(serial);
    CPlayerMobile* player = CObjectManager::Player();
    if (extended) {
        Packet_GetByte(packet, offset, r.sex);
        Packet_GetShort(packet, offset, r.strength);
        Packet_GetShort(packet, offset, r.dexterity);
        Packet_GetShort(packet, offset, r.intelligence);
        Packet_GetShort(packet, offset, r.stamina);
        Packet_GetShort(packet, offset, r.maxStamina);
        Packet_GetShort(packet, offset, r.mana);
        Packet_GetShort(packet, offset, r.maxMana);
        Packet_GetLong(packet, offset, r.gold);
        Packet_GetShort(packet, offset, r.armor);
        Packet_GetShort(packet, offset, r.weight);
        if (PacketIsShort(packet, "HandleMobileStatus")) return;
        if (player && obj == player) {
            ReportChange("strength", player->rememberedStrength, r.strength);
            ReportChange("dexterity", player->rememberedDexterity, r.dexterity);
            ReportChange("intelligence", player->rememberedIntelligence, r.intelligence);
            player->rememberedStrength = r.strength;
            player->rememberedDexterity = r.dexterity;
            player->rememberedIntelligence = r.intelligence;
        }
    }

    int member = -1;
    if (PartyList::Find(serial, &member)) PartyList::members()[size_t(member)].name = r.name;

    if (obj && obj->IsMobile()) CTargetGump::SetHits(static_cast<CMobile*>(obj), r.hits, r.maxHits);
    else if (!obj) CTargetGump::CloseAll();

    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (obj && g->IsStatusGump() && g->owner() == obj) {
            auto* bar = static_cast<CStatusGump*>(g);
            bar->record = r;
            if (rename && !bar->renaming) bar->BeginRename();
            bar->Redraw();
        } else if (g->IsShopGump() && player && obj == player) {
            // The whole 32-bit gold: a purse above 65535 must not show as its low 16 bits.
            auto* shop = static_cast<CShopGump*>(g);
            shop->gold = r.gold;
            shop->RedrawBill();
        }
    }
}

// 0x2D: the three pools of a mobile.
void HandleMobileAttributes(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t v[6] = {};
    Packet_GetLong(packet, offset, serial);
    for (uint16_t& value : v) Packet_GetShort(packet, offset, value);
    if (PacketIsShort(packet, "HandleMobileAttributes")) return;
    CMobile* mobile = FindMobile(serial);
    if (!mobile) return;
    UpdatePool(mobile, Pool::Hits, v[0], v[1]);
    UpdatePool(mobile, Pool::Mana, v[2], v[3]);
    UpdatePool(mobile, Pool::Stamina, v[4], v[5]);
    if (CStatusGump* bar = FirstStatusBar(mobile)) bar->Redraw();
}

void HandleHitsUpdate(PacketView& packet) { HandlePoolUpdate(packet, Pool::Hits, "HandleHitsUpdate"); }
void HandleManaUpdate(PacketView& packet) { HandlePoolUpdate(packet, Pool::Mana, "HandleManaUpdate"); }
void HandleStaminaUpdate(PacketView& packet) { HandlePoolUpdate(packet, Pool::Stamina, "HandleStaminaUpdate"); }

// 0x72: the war state the server confirms, with the three fighting-style bytes.
void HandleWarMode(PacketView& packet) {
    size_t offset = 0;
    uint8_t flag = 0;
    Packet_GetByte(packet, offset, flag);
    const uint8_t* style = Packet_GetBytes(packet, offset, sizeof CApp::fightingStyle);
    if (PacketIsShort(packet, "HandleWarMode")) return;
    std::memcpy(CApp::fightingStyle, style, sizeof CApp::fightingStyle);
    CApp::UpdateWarModeButtons(flag ? 1 : 0);
}

// 0x2F, 0x30 and 0x31: read and without visible effect.
void HandleFightSwing(PacketView&) {}
void HandleAttackAccepted(PacketView&) {}
void HandleAttackEnded(PacketView&) {}

}  // namespace PacketManager
