#include "net/WorldStatePackets.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/ByteOrder.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "gumps/Effects.h"
#include "gumps/Sequence.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/HandlerChecks.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/ItemDrawing.h"
#include "world/LightLevels.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/animedit.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

int32_t DirectionBetweenPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The angle of the vector in 256ths (-128 to 128, truncated), turned a quarter so that
    // north is 0, then wrapped into 0-255.
    const int32_t a = RadiansToAngle256(float(std::atan2(double(y2 - y1), double(x2 - x1))));
    int32_t d = a + 64;
    if (d < 0) d += 256;
    return d & 0xFF;
}

namespace {

// Sound ids past this one, after sound.def, play nothing.
constexpr int kLastSound = 1146;
// The sound of entering the desolate season.
constexpr int kDesolationSound = 0x245;
constexpr int kDesolation = 4;

// The sound id after the sound definitions.
int TranslateSound(int id) {
    const DefTable* sounds = DefTables::Get(DefTables::SOUND);
    return sounds && sounds->Find(id) ? sounds->Translate(id, 0) : id;
}

// An end of an effect: a known mobile, else null (the place stands).
CMobile* MobileEnd(uint32_t serial) {
    CItemObj* obj = CObjectManager::FindObject(serial);
    return obj && obj->IsMobile() ? static_cast<CMobile*>(obj) : nullptr;
}

// The fields 1-27 shared by the three effect packets, then hue and render mode of the longer
// two.
struct EffectFields {
    uint8_t type = 0;
    CMobile* source = nullptr;
    CMobile* target = nullptr;
    uint16_t graphic = 0;
    uint32_t sourceXY = 0, targetXY = 0;
    int32_t sourceZ = 0, targetZ = 0;
    uint8_t speed = 0, duration = 0, backwards = 0, pingPong = 0, fixedDirection = 0, explode = 0;
    uint32_t hue = 0, renderMode = 0;
};

bool ReadEffect(PacketView& packet, size_t& offset, EffectFields& f, bool hued) {
    uint8_t sz = 0, tz = 0;
    uint32_t source = 0, target = 0;
    uint16_t sx = 0, sy = 0, tx = 0, ty = 0;
    Packet_GetByte(packet, offset, f.type);
    Packet_GetLong(packet, offset, source);
    Packet_GetLong(packet, offset, target);
    Packet_GetShort(packet, offset, f.graphic);
    Packet_GetShort(packet, offset, sx);
    Packet_GetShort(packet, offset, sy);
    Packet_GetByte(packet, offset, sz);
    Packet_GetShort(packet, offset, tx);
    Packet_GetShort(packet, offset, ty);
    Packet_GetByte(packet, offset, tz);
    Packet_GetByte(packet, offset, f.speed);
    Packet_GetByte(packet, offset, f.duration);
    Packet_GetByte(packet, offset, f.backwards);
    Packet_GetByte(packet, offset, f.pingPong);
    Packet_GetByte(packet, offset, f.fixedDirection);
    Packet_GetByte(packet, offset, f.explode);
    if (hued) {
        Packet_GetLong(packet, offset, f.hue);
        Packet_GetLong(packet, offset, f.renderMode);
    }
    if (packet.isShort()) return false;
    f.sourceXY = uint32_t(sx) | uint32_t(sy) << 16;
    f.targetXY = uint32_t(tx) | uint32_t(ty) << 16;
    f.sourceZ = int8_t(sz);
    f.targetZ = int8_t(tz);
    f.source = MobileEnd(source);
    f.target = MobileEnd(target);
    return true;
}

void MakeEffect(const EffectFields& f, bool hued) {
    if (hued) {
        CreateGraphicEffectEx(f.type, f.source, f.target, f.graphic, f.sourceXY, f.sourceZ, f.targetXY, f.targetZ,
                              f.speed, f.duration, f.backwards != 0, f.pingPong != 0, f.fixedDirection != 0,
                              f.explode != 0, f.hue, f.renderMode);
    } else {
        CreateGraphicEffect(f.type, f.source, f.target, f.graphic, f.sourceXY, f.sourceZ, f.targetXY, f.targetZ,
                            f.speed, f.duration, f.backwards != 0, f.pingPong != 0, f.fixedDirection != 0,
                            f.explode != 0);
    }
}

// The season a packet asks for, as the options allow it: 0-3 as they are, the desolate one
// only with "Desolation" on (else the current one stays), anything above 0.
int EffectiveSeason(int asked, int current) {
    if (asked == kDesolation) return Option(BoolOption::Desolation) ? kDesolation : current;
    return asked < kDesolation ? asked : 0;
}

// The map built again for a new season: statics and land tiles go and load again, the player
// is placed again where it stands.
void RebuildForSeason(int season) {
    CurrentSeason = season;
    GlobalLightLevel = 0;
    thelightthingie::AddPersonalLightLevel(-thelightthingie::PersonalLightLevel());
    CPlayerMobile* player = CObjectManager::Player();
    if (player) player->personalLight = 0;
    DirtyRectList::clear();
    if (player && !player->notPlaced) player->RemoveFromWorld();

    std::vector<CObj*> leaving;
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next)
        if (o != player && !o->IsDynamic() && !o->IsMultiComponent()) leaving.push_back(o);
    for (CObj* o : leaving) o->Release();
    const int32_t area = MapManager::ForgetLoadedBlocks();
    DrawMap_ReleaseMapTiles();

    WalkManager::Reset();
    if (player) {
        if (player->inList) player->RemoveFromDrawList();
        player->PlaceInWorld(PackXY(player->x, player->y), player->z);
        MapManager::SetCenter(player->x, player->y, player->z, area);
    }
    CApp::ClearBackBuffer();
    DrawManager::UpdateRoofLevel();
    DirtyRect_FullScreen();
    if (season == kDesolation && InGame && player) {
        const short* at = player->GetPosition();
        PlayPositionalSound(kDesolationSound, at, 1.0f, false, 0, false);
    }
}

}  // namespace

namespace PacketManager {

// 0x54: an ambience, or an effect at a place (recorded while a sequence records).
void HandleSound(PacketView& packet) {
    size_t offset = 0;
    uint8_t mode = 0;
    uint16_t id = 0, unused = 0, x = 0, y = 0, z = 0;
    Packet_GetByte(packet, offset, mode);
    Packet_GetShort(packet, offset, id);
    Packet_GetShort(packet, offset, unused);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetShort(packet, offset, z);
    if (Packet_DroppedShort(packet, "HandleSound")) return;
    if (mode == 0) return SoundManager::SetAmbience(id);
    const int sound = TranslateSound(id);
    if (sound > kLastSound || sound < 0) return;
    if (CSequence* recording = Sequences::Recording()) {
        uint8_t record[8];
        ByteOrder::writeLE16(record, uint16_t(sound));
        ByteOrder::writeLE16(record + 2, x);
        ByteOrder::writeLE16(record + 4, y);
        ByteOrder::writeLE16(record + 6, z);
        recording->Add(CSequence::POSITIONAL_SOUND, record, sizeof record);
        return;
    }
    const short at[3] = {short(x), short(y), short(z)};
    PlayPositionalSound(sound, at, 1.0f, false, 0, false);
}

// 0x6D: a song.
void HandleMusic(PacketView& packet) {
    size_t offset = 0;
    uint16_t song = 0;
    Packet_GetShort(packet, offset, song);
    if (Packet_DroppedShort(packet, "HandleMusic")) return;
    MusicManager::PlaySong(song, true, false);
}

// 0x65: the weather.
void HandleWeather(PacketView& packet) {
    size_t offset = 0;
    uint8_t type = 0, count = 0, temperature = 0;
    Packet_GetByte(packet, offset, type);
    Packet_GetByte(packet, offset, count);
    Packet_GetByte(packet, offset, temperature);
    if (Packet_DroppedShort(packet, "HandleWeather")) return;
    WeatherManager::OnWeather(type, count, temperature);
}

// 0x4E: an object's personal light (only the player's counts).
void HandlePersonalLight(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t level = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, level);
    if (Packet_DroppedShort(packet, "HandlePersonalLight")) return;
    if (CItemObj* obj = CObjectManager::FindObject(serial)) obj->SetPersonalLightLevel(int8_t(level));
}

// 0x70, 0xC0 and 0xC7: graphic effects; the last two with hue and render mode.
void HandleGraphicEffect(PacketView& packet) {
    size_t offset = 0;
    EffectFields f;
    if (!ReadEffect(packet, offset, f, false)) {
        Packet_DroppedShort(packet, "HandleGraphicEffect");
        return;
    }
    MakeEffect(f, false);
}

void HandleHuedEffect(PacketView& packet) {
    size_t offset = 0;
    EffectFields f;
    if (!ReadEffect(packet, offset, f, true)) {
        Packet_DroppedShort(packet, "HandleHuedEffect");
        return;
    }
    MakeEffect(f, true);
}

void HandleParticleEffect(PacketView& packet) {
    size_t offset = 0;
    EffectFields f;
    if (!ReadEffect(packet, offset, f, true)) {
        Packet_DroppedShort(packet, "HandleParticleEffect");
        return;
    }
    if (f.graphic == 0 || f.graphic == 1) return;
    MakeEffect(f, true);
}

// 0x23: an item moves from one end to the other (mobiles or places).
void HandleDragEffect(PacketView& packet) {
    size_t offset = 0;
    uint16_t graphic = 0, unused = 0, sx = 0, sy = 0, tx = 0, ty = 0;
    uint8_t frame = 0, sz = 0, tz = 0;
    uint32_t source = 0, target = 0;
    Packet_GetShort(packet, offset, graphic);
    Packet_GetByte(packet, offset, frame);
    Packet_GetShort(packet, offset, unused);
    Packet_GetShort(packet, offset, unused);
    Packet_GetLong(packet, offset, source);
    Packet_GetShort(packet, offset, sx);
    Packet_GetShort(packet, offset, sy);
    Packet_GetByte(packet, offset, sz);
    Packet_GetLong(packet, offset, target);
    Packet_GetShort(packet, offset, tx);
    Packet_GetShort(packet, offset, ty);
    Packet_GetByte(packet, offset, tz);
    if (Packet_DroppedShort(packet, "HandleDragEffect")) return;
    const uint16_t art = uint16_t(graphic + frame);
    const uint32_t from = uint32_t(sx) | uint32_t(sy) << 16, to = uint32_t(tx) | uint32_t(ty) << 16;
    CMobile* s = MobileEnd(source);
    CMobile* t = MobileEnd(target);
    if (s && t) CreateMoveEffectObjectToObject(art, s, t);
    else if (s) CreateMoveEffectObjectToPlace(art, s, to, int8_t(tz));
    else if (t) CreateMoveEffectPlaceToObject(art, from, int8_t(sz), t);
    else CreateMoveEffectPlaceToPlace(art, from, int8_t(sz), to, int8_t(tz));
}

// 0x7B: 0 starts a recording; another value ends it and plays it that many times.
void HandleSequence(PacketView& packet) {
    size_t offset = 0;
    uint8_t control = 0;
    Packet_GetByte(packet, offset, control);
    if (Packet_DroppedShort(packet, "HandleSequence")) return;
    if (control == 0) {
        if (!Sequences::StartRecording()) CGumpManager::OpenWaitingGump("already sequencing!", nullptr, 0, 0, 0);
        return;
    }
    std::unique_ptr<CSequence> sequence = Sequences::EndRecording();
    if (!sequence) {
        CGumpManager::OpenWaitingGump("not sequencing!", nullptr, 0, 0, 0);
        return;
    }
    sequence->repeatCount = control;
    // A sequence without commands is deleted at once (here, by going out of scope).
    if (!sequence->commands().empty()) Sequences::Play(std::move(sequence));
}

// 0xBC: the season. Another shard's connection only stores it; the game connection rebuilds
// the map for a new one.
void HandleSeason(PacketView& packet) {
    size_t offset = 0;
    uint8_t season = 0, change = 0;
    Packet_GetByte(packet, offset, season);
    Packet_GetByte(packet, offset, change);
    if (Packet_DroppedShort(packet, "HandleSeason")) return;
    ServerConnection* entry = ServerConnections::current();
    if (entry && entry->connection.get() != CApp::gameConnection) {
        if (CurrentSeason == kDesolation && !(entry->savedSeason == kDesolation && change != 0)) return;
        if (season != kDesolation || Option(BoolOption::Desolation))
            entry->savedSeason = EffectiveSeason(season, entry->savedSeason);
        return;
    }
    if (CurrentSeason == kDesolation && change == 0) return;
    if (season == CurrentSeason) return;
    RebuildForSeason(EffectiveSeason(season, CurrentSeason));
}

// 0x5B: the game clock.
void HandleTime(PacketView& packet) {
    size_t offset = 0;
    uint8_t hour = 0, minute = 0, second = 0;
    Packet_GetByte(packet, offset, hour);
    Packet_GetByte(packet, offset, minute);
    Packet_GetByte(packet, offset, second);
    if (Packet_DroppedShort(packet, "HandleTime")) return;
    CApp::gameHour = hour;
    CApp::gameMinute = minute;
    CApp::gameTick = second;
}

// 0xBA: the pointer arrow.
void HandlePointerArrow(PacketView& packet) {
    size_t offset = 0;
    uint8_t show = 0;
    uint16_t x = 0, y = 0;
    Packet_GetByte(packet, offset, show);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    if (Packet_DroppedShort(packet, "HandlePointerArrow")) return;
    CGumpManager::ShowPointerGump(x, y, show);
}

// 0xC8: the object update range, kept with the options.
void HandleUpdateRange(PacketView& packet) {
    size_t offset = 0;
    uint8_t range = 0;
    Packet_GetByte(packet, offset, range);
    if (Packet_DroppedShort(packet, "HandleUpdateRange")) return;
    // Objects further out would share the draw table's slots with the cells in view.
    int32_t kept = range;
    if (kept > DRAW_TABLE_RANGE) {
        KVReport::warning("HandleUpdateRange: range %d is past the %d cells the view holds; %d is kept.\n", int(range),
                          int(DRAW_TABLE_RANGE), int(DRAW_TABLE_RANGE));
        kept = DRAW_TABLE_RANGE;
    }
    Option(IntOption::ObjectUpdateRange) = kept;
}

// 0xB9: the feature flags; bit 0 enables chat (a paperdoll built without it greys its button).
void HandleFeatureFlags(PacketView& packet) {
    size_t offset = 0;
    uint16_t flags = 0;
    Packet_GetShort(packet, offset, flags);
    if (Packet_DroppedShort(packet, "HandleFeatureFlags")) return;
    SetServerFeatureFlag((flags & 1) != 0);
}

// 0xBB, 0xC9 and 0xCA: read and without effect.
void HandlePacketBB(PacketView&) {}
void HandleTripTime(PacketView&) {}

}  // namespace PacketManager
