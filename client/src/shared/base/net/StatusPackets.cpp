// The player status handlers: a mobile's status report (name, hits, attributes, gold), its
// three pools together or one at a time, the war state and the fight notices. They fill the
// status bars, the health bars and the vendor window of the mobile.
#include <cstdio>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "audio/MusicManager.h"
#include "world/BackBuffer.h"
#include "world/WalkManager.h"
#include "windows/BarkGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillReport.h"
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
    if (Packet_DroppedShort(packet, name)) return;
    CMobile* mobile = FindMobile(serial);
    if (!mobile) return;
    UpdatePool(mobile, pool, maximum, current);
    if (CStatusGump* bar = FirstStatusBar(mobile)) bar->Redraw();
}

// The skills list types of 0x3A.
constexpr uint8_t kSkillsFull = 0;
constexpr uint8_t kSkillsOther = 1;
constexpr uint8_t kSkillsNames = 0xFE;
constexpr uint8_t kSkillsOne = 0xFF;
// The death screen's song.
constexpr unsigned short kDeathSong = 42;

bool IsSkillNumber(int number) {
    if (number >= 0 && number < SkillTable::SKILL_COUNT) return true;
    KVReport::warning("HandleSkills: skill %d is not one of the %d; ignored.\n", number, SkillTable::SKILL_COUNT);
    return false;
}

// 0xFE: the names, each a flag byte, a length and that many bytes; at most 50, cut at 79. The
// names replace the table's and are put in order anew.
void ReadSkillNames(PacketView& packet, size_t offset) {
    uint16_t count = 0;
    Packet_GetShort(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleSkills")) return;
    const int n = count < SkillTable::SKILL_COUNT ? count : SkillTable::SKILL_COUNT;
    int stored = 0;
    for (; stored < n; ++stored) {
        uint8_t flags = 0, length = 0;
        Packet_GetByte(packet, offset, flags);
        Packet_GetByte(packet, offset, length);
        const uint8_t* text = Packet_GetBytes(packet, offset, length);
        if (packet.isShort()) {
            KVReport::warning("HandleSkills: the skill names run past the packet's end; the rest are not read.\n");
            break;
        }
        SkillTable::SetName(stored, flags, text, length);
    }
    for (int i = stored; i < SkillTable::SKILL_COUNT; ++i) SkillTable::SetName(i, 0, nullptr, 0);
    SkillTable::count() = stored;
    SkillTable::SortNames();
}

// Every overhead text goes: those of the objects in the world, then any left.
void ClearAllOverheadTexts() {
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) o->ClearOverheadTexts();
    for (CGump* g = CGumpManager::Front(); g;) {
        CGump* following = g->next;
        if (g->IsBarkGump()) g->Close();
        g = following;
    }
}

void ShowOver(CObj* obj, const char* text) {
    if (obj) obj->AddOverheadText(text, 0, 3, 0, false);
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
    if (Packet_DroppedShort(packet, "HandleMobileStatus")) return;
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
        if (Packet_DroppedShort(packet, "HandleMobileStatus")) return;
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

    if (player && obj == player) CShopGump::playerGold = r.gold;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (obj && g->IsStatusGump() && g->owner() == obj) {
            auto* bar = static_cast<CStatusGump*>(g);
            bar->record = r;
            if (rename) bar->BeginRename();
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
    if (Packet_DroppedShort(packet, "HandleMobileAttributes")) return;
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
    if (Packet_DroppedShort(packet, "HandleWarMode")) return;
    std::memcpy(CApp::fightingStyle, style, sizeof CApp::fightingStyle);
    CApp::UpdateWarModeButtons(flag ? 1 : 0);
}

// 0x3A: the skill list, one skill or the names.
void HandleSkills(PacketView& packet) {
    size_t offset = 0;
    uint8_t type = 0;
    Packet_GetByte(packet, offset, type);
    if (Packet_DroppedShort(packet, "HandleSkills")) return;
    if (type == kSkillsNames) return ReadSkillNames(packet, offset);
    auto& skills = SkillTable::skills();
    if (type == kSkillsOne) {
        uint16_t number = 0, value = 0, base = 0;
        uint8_t lock = 0;
        Packet_GetShort(packet, offset, number);
        Packet_GetShort(packet, offset, value);
        Packet_GetShort(packet, offset, base);
        Packet_GetByte(packet, offset, lock);
        if (Packet_DroppedShort(packet, "HandleSkills") || !IsSkillNumber(number)) return;
        ReportSkillChange(number, value);
        skills[number] = SkillTable::Skill{value, base, lock};
        if (CSkillGump* window = PlayerSkillGump()) {
            window->SetListFlag(0);
            window->SetSkill(number, value, base, lock);
            window->Redraw(-1);
        }
        return;
    }

    CSkillGump* window = PlayerSkillGump();
    if (IsSkillGumpRequested()) {
        if (window) {
            window->BringToFront(0);
            if (window->minimised) window->Restore();
            window->ClampToScreen();
        } else {
            window = new CSkillGump(100, 100, false);
            window->Attach(nullptr);
            CGumpManager::TakeRestoreEntry(CGumpManager::DSK_SKILLS, window);
        }
        SetSkillGumpRequested(false);
    }
    CSkillGump* otherList = nullptr;
    if (type == kSkillsOther) {
        otherList = new CSkillGump(100, 100, true);
        otherList->Attach(nullptr);
        otherList->SetListFlag(1);
    }
    if (type == kSkillsFull) skills = {};

    // The entries, numbered from 1; at most 50, ended by number 0 or the packet's end.
    for (int i = 0; i < SkillTable::SKILL_COUNT; ++i) {
        if (offset == packet.length() - packet.headerSize()) break;
        uint16_t number = 0, value = 0, base = 0;
        uint8_t lock = 0;
        Packet_GetShort(packet, offset, number);
        if (number == 0 && !packet.isShort()) break;
        Packet_GetShort(packet, offset, value);
        Packet_GetShort(packet, offset, base);
        Packet_GetByte(packet, offset, lock);
        if (packet.isShort()) {
            KVReport::warning("HandleSkills: an entry runs past the packet's end; the rest are not read.\n");
            break;
        }
        if (!IsSkillNumber(int(number) - 1)) continue;
        if (type == kSkillsFull) {
            skills[number - 1u] = SkillTable::Skill{value, base, lock};
            if (window) {
                window->SetListFlag(0);
                window->SetSkill(number - 1, value, base, lock);
            }
        } else if (otherList) {
            otherList->SetSkill(number - 1, value, base, lock);
        }
    }
    if (window) window->Redraw(-1);
    if (otherList) otherList->Redraw(-1);
}

// 0x2C: the death screen. Action 1 only clears the windows; any other also ends the drag, the
// texts, the music and war mode.
void HandleDeathScreen(PacketView& packet) {
    size_t offset = 0;
    uint8_t action = 0;
    Packet_GetByte(packet, offset, action);
    if (Packet_DroppedShort(packet, "HandleDeathScreen")) return;
    CGumpManager::CloseClosableButKept();
    if (action != 1) {
        for (CGump* g = CGumpManager::Front(); g;) {
            CGump* following = g->next;
            if (g->IsDragGump()) g->Close();
            g = following;
        }
    }
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
    if (action == 1) return;
    DirtyRect_FullScreen();
    ClearAllOverheadTexts();
    MusicManager::PlaySong(kDeathSong, true, true);
    CPlayerMobile* player = CObjectManager::Player();
    if (player && player->warMode) CApp::SetWarMode(0);
}

// 0xAA: the current combatant; 0 clears it.
void HandleCombatant(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    Packet_GetLong(packet, offset, serial);
    if (Packet_DroppedShort(packet, "HandleCombatant")) return;
    const uint32_t previous = CApp::combatant;
    CApp::combatant = serial;
    if (previous) CDrawItem::Invalidate(CObjectManager::FindObject(previous));
    if (!serial) return;
    CItemObj* obj = CObjectManager::FindObject(serial);
    if (!obj) return;
    CDrawItem::Invalidate(obj);
    if (obj->IsMobile()) CTargetGump::OpenCombatant(static_cast<CMobile*>(obj));
}

// 0x15: following starts or ends.
void HandleFollow(PacketView& packet) {
    size_t offset = 0;
    uint32_t follower = 0, followed = 0;
    Packet_GetLong(packet, offset, follower);
    Packet_GetLong(packet, offset, followed);
    if (Packet_DroppedShort(packet, "HandleFollow")) return;
    if (follower == 0 || followed == 0) {
        SetBarkPrefix(BarkPrefixMode(), "YOU");
        ShowOver(CObjectManager::Player(), "No longer following.");
        WalkManager::State().following = 0;
    }
    if (CItemObj* target = followed ? CObjectManager::FindObject(followed) : nullptr) {
        SetBarkPrefix(BarkPrefixMode(), "???");
        ShowOver(target, "Now following.");
        WalkManager::State().following = 1;
    }
}

// 0x39: the group notices.
void HandleGroupNotice(PacketView& packet) {
    size_t offset = 0;
    uint32_t first = 0, second = 0;
    Packet_GetLong(packet, offset, first);
    Packet_GetLong(packet, offset, second);
    if (Packet_DroppedShort(packet, "HandleGroupNotice")) return;
    CPlayerMobile* player = CObjectManager::Player();
    if (first == 0 && second == 0) ShowOver(player, "Illegal group.");
    else if (first == 0 && second == 1) ShowOver(player, "Removed from group.");
    else if (player && first == player->serial()) ShowOver(CObjectManager::FindObject(second), "Now grouped.");
}

// 0x2F, 0x30 and 0x31: read and without visible effect.
void HandleFightSwing(PacketView&) {}
void HandleAttackAccepted(PacketView&) {}
void HandleAttackEnded(PacketView&) {}

}  // namespace PacketManager
