/*
 * Turns spoken words into weather and effect packets around the player. HandlePlayEffectWord tries
 * the weather table first, then the three effect words, and the match is exact. Effects are filled
 * into an Effect and written by EffectFields, so the packet kinds share one field order. Send
 * results are ignored: true means that the word was known.
 */
#include "PlayEffects.h"

#include "support/SampleEffects.h"
#include "support/ShardCodec.h"

namespace shard {

namespace {

using namespace kvtest::SampleEffects;

Bytes Weather(uint8_t kind) { return PacketWriter(0x65).u8(kind).u8(PLAY_WEATHER_COUNT).u8(0).finish(); }

// The fields of 0x70, 0xC0 and 0xC7 up to the explode flag.
struct Effect {
    uint8_t type = 0;
    uint32_t source = 0, target = 0;
    uint16_t graphic = 0;
    int sx = 0, sy = 0, sz = 0, tx = 0, ty = 0, tz = 0;
    uint8_t speed = 0, duration = 0, backwards = 0, pingPong = 0, fixedDirection = 0, explode = 0;
};

// Returns the writer unfinished, because 0xC0 needs its hue and mode added after these 28 bytes;
// for 0x70 the caller finishes it at once. Heights go through int8_t to one byte, so -5 is sent as
// 0xFB.
PacketWriter EffectFields(uint8_t id, const Effect& e) {
    PacketWriter w(id);
    w.u8(e.type).u32(e.source).u32(e.target).u16(e.graphic);
    w.u16(uint16_t(e.sx)).u16(uint16_t(e.sy)).u8(uint8_t(int8_t(e.sz)));
    w.u16(uint16_t(e.tx)).u16(uint16_t(e.ty)).u8(uint8_t(int8_t(e.tz)));
    w.u8(e.speed).u8(e.duration).u8(e.backwards).u8(e.pingPong).u8(e.fixedDirection).u8(e.explode);
    return w;
}

// A spark that flies to the player and explodes: from Brannoc, or from a place.
Effect Spark(uint32_t source, uint32_t player, int x, int y, int z) {
    Effect e;
    e.type = 0;
    e.source = source;
    e.target = player;
    e.graphic = SPARK;
    // The start lies 4 cells lower in x and 3 lower in y than the player: for a player at 100,100
    // it is 96,97. It matters when source is 0 and there is no one to throw the spark.
    e.sx = x - 4;
    e.sy = y - 3;
    e.sz = z;
    e.tx = x;
    e.ty = y;
    e.tz = z;
    e.speed = 2;
    e.explode = 1;
    return e;
}

}  // namespace

bool HandlePlayEffectWord(const std::u16string& text, uint32_t player, int x, int y, int z, const PlayReply& reply) {
    static const struct {
        const char16_t* word;
        uint8_t kind;
        const char* what;
    } kWeather[] = {{u"rain", 0, "rain"}, {u"snow", 2, "snow"}, {u"storm", 1, "a storm"}, {u"clear", 255, "clear skies"}};
    for (const auto& w : kWeather) {
        if (text != w.word) continue;
        reply.log(std::string("the weather turns to ") + w.what);
        reply.send(Weather(w.kind));
        return true;
    }
    if (text == u"sparks") {
        reply.log("Brannoc throws sparks at the player");
        reply.send(EffectFields(0x70, Spark(PLAY_SPARKS_SOURCE, player, x, y, z)).finish());
        return true;
    }
    if (text == u"glow") {
        reply.log("the player glows");
        Effect e;
        e.type = 3;
        // Source and target are both the player, and both places are the player's cell, so the
        // glow has no path to travel.
        e.source = e.target = player;
        e.graphic = GLOW;
        e.sx = e.tx = x;
        e.sy = e.ty = y;
        e.sz = e.tz = z;
        e.speed = 9;
        e.duration = 120;
        e.pingPong = 1;
        reply.send(EffectFields(0xC0, e).u32(PLAY_GLOW_HUE).u32(PLAY_GLOW_MODE).finish());
        return true;
    }
    if (text == u"show") {
        reply.log("a show of effects is recorded and played twice");
        // This packet starts the recording and the 0x7B at the end plays it, so the burst, the
        // sound and the spark must all be sent between the two.
        reply.send(PacketWriter(0x7B).u8(0).finish());
        Effect burst;
        // No source or target is set, so the burst is tied to its cell, 3 further in x and 1 back
        // in y from the player.
        burst.type = 2;
        burst.graphic = EXPLOSION_AT_PLACE;
        burst.sx = burst.tx = x + 3;
        burst.sy = burst.ty = y - 1;
        burst.sz = burst.tz = z;
        burst.speed = 10;
        burst.duration = 12;
        reply.send(EffectFields(0x70, burst).finish());
        reply.send(PacketWriter(0x54)
                       .u8(1)
                       .u16(PLAY_SHOW_SOUND)
                       .u16(0)
                       .u16(uint16_t(x))
                       .u16(uint16_t(y))
                       .u16(uint16_t(z))
                       .finish());
        reply.send(EffectFields(0x70, Spark(0, player, x, y, z)).finish());
        reply.send(PacketWriter(0x7B).u8(PLAY_SHOW_PASSES).finish());
        return true;
    }
    return false;
}

}  // namespace shard
