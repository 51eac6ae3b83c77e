/*
 * Gives the player a backpack and opens it on request. SendPlayBackpack makes the client know the
 * backpack's serial, which the later use request must carry. The contents are written from
 * constants, and EnterPlayContainers registers the same four items, so a change to one list must
 * be made in the other for the items to be picked up as shown.
 */
#include "PlayDesktop.h"

#include <cstdio>

#include "app/ByteOrder.h"
#include "support/SampleContainers.h"
#include "support/SampleObjects.h"
#include "support/SampleShop.h"
#include "support/SampleSpellbook.h"

namespace shard {

namespace {

namespace SB = kvtest::SampleSpellbook;

constexpr uint8_t BACKPACK_LAYER = 21;

std::string hex(uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(serial));
    return text;
}

}  // namespace

bool SendPlayBackpack(uint32_t playerSerial, const PlayReply& reply) {
    PacketWriter w(0x2E);
    w.u32(playBackpackSerial(playerSerial)).u16(kvtest::SampleObjects::BACKPACK).u8(0).u8(BACKPACK_LAYER);
    w.u32(playerSerial).u16(0);
    return reply.send(w.finish());
}

bool HandlePlayDesktopRequest(const Bytes& p, uint32_t playerSerial, const std::string& name, const PlayReply& reply) {
    if (p.size() < 5) return false;
    if (p[0] == 0x06) {
        const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
        const uint32_t backpack = playBackpackSerial(playerSerial);
        if (serial == backpack) {
            reply.log("the backpack " + hex(backpack) + " opens");
            PacketWriter contents(0x3C);
            // The leading 4 is the number of entries written below and must change with them. An
            // entry is serial, graphic, a zero byte, amount, x, y, the backpack's serial and a
            // zero word.
            contents.u16(4).u32(playCoinsSerial(playerSerial)).u16(kvtest::SampleObjects::COIN_PILE).u8(0);
            contents.u16(PLAY_COINS).u16(40).u16(50).u32(backpack).u16(0);
            contents.u32(kvtest::SampleContainers::GEMS_SERIAL).u16(kvtest::SampleShop::GEM).u8(0);
            contents.u16(kvtest::SampleContainers::GEM_COUNT).u16(PLAY_GEMS_X).u16(PLAY_GEMS_Y).u32(backpack).u16(0);
            contents.u32(SB::BOOK_SERIAL).u16(SB::BOOK_GRAPHIC).u8(0);
            contents.u16(1).u16(SB::BOOK_X).u16(SB::BOOK_Y).u32(backpack).u16(0);
            contents.u32(SB::SCROLL_SERIAL).u16(SB::SCROLL_GRAPHIC).u8(0);
            contents.u16(1).u16(SB::SCROLL_X).u16(SB::SCROLL_Y).u32(backpack).u16(0);
            // The window is sent before its contents, and a failed first send skips the second.
            return reply.send(PacketWriter(0x24).u32(backpack).u16(PLAY_BACKPACK_GUMP).finish()) &&
                   reply.send(contents.finish());
        }
        // A use of something else is not logged or answered, so the caller can offer it to another
        // handler.
        return false;
    }
    return false;
}

}  // namespace shard
