/*
 * Writes the client's outgoing packets into buffers supplied by the caller. Each builder starts
 * the packet with its id and appends the fields one after another, so the order of the Put calls
 * is the layout on the wire and cannot be changed freely. Three helpers cover the text forms:
 * fixed width, zero-terminated, and preceded by a one-byte length. The builders do not send
 * anything; the caller does that, as the functions installed by ConnectPacketWorldLinks do for the
 * object store on the game connection.
 */
#include "net/PacketManager.h"

#include <cstring>

#include "app/HWProfile.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "platform/Sockets.h"
#include "src/LanguageManager.h"
#include "world/WorldLinks.h"

namespace PacketManager {

namespace {

// The border of the course map's window, taken off the plotted coordinates.
constexpr int MAP_BORDER_X = 24;
constexpr int MAP_BORDER_Y = 31;
// The most a one-byte length can count: the text's bytes and its 0.
constexpr size_t BYTE_LENGTH_TEXT = 254;

// A fixed field of n bytes: the text's first n bytes, the rest zero.
void putFixedText(PacketBuffer& buffer, const char* text, size_t n) {
    // Starting from zeros provides the padding: "Ann" in a 30-byte field goes out as 3 letters and
    // 27 zeros. The array also sets the largest n a caller may pass, 256. A text of n bytes or
    // more fills the field and leaves no zero at its end.
    char field[256] = {};
    const size_t len = text ? strnlen(text, n) : 0;
    // A null text skips the copy, and the field goes out as zeros.
    if (len > 0) std::memcpy(field, text, len);
    Packet_PutBytes(buffer, field, n);
}

// The text's bytes and one 0 byte.
void putTerminatedText(PacketBuffer& buffer, const char* text, size_t limit = SIZE_MAX) {
    // The default limit takes the whole text. Callers that write a length first pass the limit
    // they counted with, so that the length and the bytes agree. Null and empty texts both come
    // out as the single 0 byte.
    const size_t len = text ? strnlen(text, limit) : 0;
    Packet_PutBytes(buffer, text, len);
    Packet_PutByte(buffer, 0);
}

// A one-byte length (the text's bytes and its 0, at most 255) and the text.
void putByteLengthText(PacketBuffer& buffer, const char* text) {
    // The limit leaves room for the final 0 in the count: a 300-byte text is cut to 254 bytes and
    // its length byte is 255, while a null or empty text gives a length of 1 and one 0. Without
    // the cut, len + 1 could wrap in the byte and disagree with what follows.
    const size_t len = text ? strnlen(text, BYTE_LENGTH_TEXT) : 0;
    Packet_PutByte(buffer, static_cast<uint8_t>(len + 1));
    putTerminatedText(buffer, text, BYTE_LENGTH_TEXT);
}

// The machine's own IPv4 address as the main connection found it; the platform's look-up when
// there is no main connection yet.
uint32_t ownAddress() {
    // A zero address on the connection counts as not known yet and also leads to the look-up.
    if (CApp::gameConnection != nullptr && CApp::gameConnection->ownAddress != 0)
        return CApp::gameConnection->ownAddress;
    return kvp::sockets::ownIPv4();
}

}  // namespace

// Shared with other code through its external linkage; no builder here reads it.
bool deathScreenShown = false;

// Only logs. The flag needs no setting up, since its definition already gives it the state that
// shutdown restores.
void startup() { KVReport::message("PacketManager::startup: begin.\n"); }

// The one flag of the module goes back to its first state.
void shutdown() { deathScreenShown = false; }

// The login block must have LOGIN_BLOCK_SIZE readable bytes; it is copied raw, without a search
// for a zero. The name takes exactly 30 bytes whatever its length, so the fields behind it keep
// their positions.
void BuildCreateCharacter(PacketBuffer& buffer, const char* name, const uint8_t* loginBlock,
                          const NewCharacterInfo& info) {
    Packet_Begin(buffer, 0x00);
    Packet_PutLong(buffer, 0xEDEDEDEDu);
    Packet_PutShort(buffer, 0xFFFF);
    Packet_PutShort(buffer, 0xFFFF);
    Packet_PutByte(buffer, 0);
    putFixedText(buffer, name, 30);
    Packet_PutBytes(buffer, loginBlock, LOGIN_BLOCK_SIZE);
    // Ten single-byte fields go out in the order listed here, so swapping two entries swaps them
    // on the wire. Brace initialisation rejects a narrowing conversion, which means a member
    // widened beyond a byte fails to compile instead of being cut.
    const uint8_t bytes[] = {info.Female, info.Strength, info.Dexterity, info.Intelligence, info.Skill1,
                             info.Skill1Value, info.Skill2, info.Skill2Value, info.Skill3, info.Skill3Value};
    Packet_PutBytes(buffer, bytes, sizeof bytes);
    Packet_PutShort(buffer, info.SkinHue);
    Packet_PutShort(buffer, info.HairStyle);
    Packet_PutShort(buffer, info.HairHue);
    Packet_PutShort(buffer, info.FacialHairStyle);
    Packet_PutShort(buffer, info.FacialHairHue);
    // The cast keeps just the low byte of the index.
    Packet_PutByte(buffer, static_cast<uint8_t>(info.ShardIndex));
    Packet_PutByte(buffer, info.StartCity);
    Packet_PutLong(buffer, info.SelectedSlot);
    Packet_PutLong(buffer, ownAddress());
    Packet_PutShort(buffer, info.PantsHue);
    Packet_PutShort(buffer, info.ShirtHue);
}

void BuildDisconnectNotice(PacketBuffer& buffer) {
    Packet_Begin(buffer, 0x01);
    Packet_PutLong(buffer, 0xFFFFFFFFu);
}

// The sequence number and the key come from the caller; nothing is counted or remembered here
// between moves.
void BuildMoveRequest(PacketBuffer& buffer, uint8_t direction, uint8_t sequence, uint32_t key) {
    Packet_Begin(buffer, 0x02);
    Packet_PutByte(buffer, direction);
    Packet_PutByte(buffer, sequence);
    Packet_PutLong(buffer, key);
}

void BuildAttackRequest(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0x05);
    Packet_PutLong(buffer, serial);
}

void BuildUseObject(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0x06);
    Packet_PutLong(buffer, serial);
}

// The id, the serial and the amount make 7 bytes, which the pick-up function at the end of the
// file relies on for its 8-byte buffer.
void BuildPickUpItem(PacketBuffer& buffer, uint32_t serial, uint16_t amount) {
    Packet_Begin(buffer, 0x07);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, amount);
}

// The height is an unsigned byte here, so a negative one arrives in two's complement: -5 is
// written as 0xFB.
void BuildDropItem(PacketBuffer& buffer, uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container) {
    Packet_Begin(buffer, 0x08);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, x);
    Packet_PutShort(buffer, y);
    Packet_PutByte(buffer, z);
    Packet_PutLong(buffer, container);
}

void BuildClickObject(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0x09);
    Packet_PutLong(buffer, serial);
}

void BuildTextCommand(PacketBuffer& buffer, uint8_t type, const char* text) {
    Packet_Begin(buffer, 0x12);
    Packet_PutByte(buffer, type);
    putTerminatedText(buffer, text);
}

void BuildEquipItem(PacketBuffer& buffer, uint32_t item, uint8_t layer, uint32_t mobile) {
    Packet_Begin(buffer, 0x13);
    Packet_PutLong(buffer, item);
    Packet_PutByte(buffer, layer);
    Packet_PutLong(buffer, mobile);
}

// An id has a meaning for each direction: 0x22 goes out from here with two zero bytes, while an
// incoming 0x22 is routed to HandleWalkAck.
void BuildWalkResync(PacketBuffer& buffer) {
    Packet_Begin(buffer, 0x22);
    Packet_PutByte(buffer, 0);
    Packet_PutByte(buffer, 0);
}

void BuildDeathScreenReply(PacketBuffer& buffer, uint8_t action) {
    Packet_Begin(buffer, 0x2C);
    Packet_PutByte(buffer, action);
}

void BuildStatusRequest(PacketBuffer& buffer, uint8_t type, uint32_t serial) {
    Packet_Begin(buffer, 0x34);
    Packet_PutLong(buffer, 0xEDEDEDEDu);
    Packet_PutByte(buffer, type);
    Packet_PutLong(buffer, serial);
}

void BuildSkillRequest(PacketBuffer& buffer, uint16_t skill, uint8_t state) {
    Packet_Begin(buffer, 0x3A);
    Packet_PutShort(buffer, skill);
    Packet_PutByte(buffer, state);
}

// No line count is written, so the number of lines shows only in the packet's length: each takes 1
// + 4 + 2 = 7 bytes, and three lines add 21 bytes after the vendor and the flag. The lines pointer
// is not read when the count is 0.
void BuildBuyReply(PacketBuffer& buffer, uint32_t vendor, uint8_t flag, const BuyLine* lines, size_t count) {
    Packet_Begin(buffer, 0x3B);
    Packet_PutLong(buffer, vendor);
    Packet_PutByte(buffer, flag);
    for (size_t i = 0; i < count; ++i) {
        Packet_PutByte(buffer, lines[i].layer);
        Packet_PutLong(buffer, lines[i].serial);
        Packet_PutShort(buffer, lines[i].amount);
    }
}

void BuildMapPlotCommand(PacketBuffer& buffer, uint32_t serial, uint8_t action, uint8_t pin, int x, int y) {
    Packet_Begin(buffer, 0x56);
    Packet_PutLong(buffer, serial);
    Packet_PutByte(buffer, action);
    Packet_PutByte(buffer, pin);
    // Window coordinates become map coordinates by taking off the border: x = 124, y = 131 is sent
    // as 100, 100. A point on the border gives a negative result, sent as its low 16 bits: x = 20
    // becomes 0xFFFC.
    Packet_PutShort(buffer, static_cast<uint16_t>(x - MAP_BORDER_X));
    Packet_PutShort(buffer, static_cast<uint16_t>(y - MAP_BORDER_Y));
}

// Carries the same kind of raw login block as BuildCreateCharacter, again LOGIN_BLOCK_SIZE bytes,
// behind a name padded to 30.
void BuildPlayCharacter(PacketBuffer& buffer, const char* name, const uint8_t* loginBlock, uint32_t slot) {
    Packet_Begin(buffer, 0x5D);
    Packet_PutLong(buffer, 0xEDEDEDEDu);
    putFixedText(buffer, name, 30);
    Packet_PutBytes(buffer, loginBlock, LOGIN_BLOCK_SIZE);
    Packet_PutLong(buffer, slot);
    Packet_PutLong(buffer, ownAddress());
}

// Shares its id and layout with BuildBookPages. The last short stands where that builder writes
// the line count, and here 0xFFFF goes there with no lines behind it.
void BuildBookPageRequest(PacketBuffer& buffer, uint32_t book, uint16_t page) {
    Packet_Begin(buffer, 0x66);
    Packet_PutLong(buffer, book);
    Packet_PutShort(buffer, 1);
    Packet_PutShort(buffer, page);
    Packet_PutShort(buffer, 0xFFFF);
}

void BuildBookPages(PacketBuffer& buffer, const BookPageLines* page) {
    Packet_Begin(buffer, 0x66);
    // The packet is already begun at this point, so a null page leaves one with its header and no
    // payload.
    if (page == nullptr) return;
    Packet_PutLong(buffer, page->serial);
    Packet_PutShort(buffer, 1);
    Packet_PutShort(buffer, page->page);
    Packet_PutShort(buffer, page->count);
    // A missing line array still yields one 0 byte for each counted line, so the number of strings
    // matches the count written before them.
    for (uint16_t i = 0; i < page->count; ++i) putTerminatedText(buffer, page->lines ? page->lines[i] : nullptr);
}

// The layout does not depend on the type: the serial, the position and the graphic are written in
// every reply.
void BuildTargetReply(PacketBuffer& buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags, uint32_t serial,
                      uint16_t x, uint16_t y, uint16_t z, uint16_t graphic) {
    Packet_Begin(buffer, 0x6C);
    Packet_PutByte(buffer, type);
    Packet_PutLong(buffer, cursorId);
    Packet_PutByte(buffer, cursorFlags);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, x);
    Packet_PutShort(buffer, y);
    Packet_PutShort(buffer, z);
    Packet_PutShort(buffer, graphic);
}

void BuildSecureTrade(PacketBuffer& buffer, uint8_t action, uint32_t value1, uint32_t value2, uint32_t value3) {
    Packet_Begin(buffer, 0x6F);
    Packet_PutByte(buffer, action);
    Packet_PutLong(buffer, value1);
    Packet_PutLong(buffer, value2);
    Packet_PutLong(buffer, value3);
    Packet_PutByte(buffer, 0);
}

void BuildBulletinBoardRequest(PacketBuffer& buffer, uint8_t subCode, uint32_t board, uint32_t message) {
    Packet_Begin(buffer, 0x71);
    Packet_PutByte(buffer, subCode);
    Packet_PutLong(buffer, board);
    Packet_PutLong(buffer, message);
}

// Uses the same id and opening fields as BuildBulletinBoardRequest, then adds the subject and the
// lines. Each of these carries its own length byte, so a text beyond 254 bytes is cut without
// disturbing the next one.
void BuildBulletinPost(PacketBuffer& buffer, uint8_t subCode, uint32_t board, uint32_t answered, const char* subject,
                       const char* const* lines, uint8_t count) {
    Packet_Begin(buffer, 0x71);
    Packet_PutByte(buffer, subCode);
    Packet_PutLong(buffer, board);
    Packet_PutLong(buffer, answered);
    putByteLengthText(buffer, subject);
    Packet_PutByte(buffer, count);
    // The loop runs exactly as often as the count byte says; a null array or a null line goes out
    // as an empty text, length 1 and a 0.
    for (uint8_t i = 0; i < count; ++i) putByteLengthText(buffer, lines ? lines[i] : nullptr);
}

// The pointer must lead to at least three readable bytes.
void BuildWarMode(PacketBuffer& buffer, uint8_t flag, const uint8_t* three) {
    Packet_Begin(buffer, 0x72);
    Packet_PutByte(buffer, flag);
    Packet_PutBytes(buffer, three, 3);
}

void BuildPing(PacketBuffer& buffer, uint8_t value) {
    Packet_Begin(buffer, 0x73);
    Packet_PutByte(buffer, value);
}

void BuildRenameRequest(PacketBuffer& buffer, uint32_t serial, const char* name) {
    Packet_Begin(buffer, 0x75);
    Packet_PutLong(buffer, serial);
    putFixedText(buffer, name, 30);
}

void BuildMenuResponse(PacketBuffer& buffer, uint32_t serial, uint16_t v1, uint16_t v2, uint16_t v3, uint16_t v4) {
    Packet_Begin(buffer, 0x7D);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, v1);
    Packet_PutShort(buffer, v2);
    Packet_PutShort(buffer, v3);
    Packet_PutShort(buffer, v4);
}

// With both texts in fixed fields the packet is 1 + 30 + 30 + 1 = 62 bytes, and the key sits at
// the same place for any account. Texts over 30 bytes are cut.
void BuildLoginRequest(PacketBuffer& buffer, const char* account, const char* password, uint8_t key) {
    Packet_Begin(buffer, 0x80);
    putFixedText(buffer, account, 30);
    putFixedText(buffer, password, 30);
    Packet_PutByte(buffer, key);
}

// The password field is copied as raw bytes, LOGIN_BLOCK_SIZE of them, so zeros inside it do not
// end it as they would in a text field.
void BuildDeleteCharacter(PacketBuffer& buffer, const uint8_t* passwordField, uint32_t slot) {
    Packet_Begin(buffer, 0x83);
    Packet_PutBytes(buffer, passwordField, LOGIN_BLOCK_SIZE);
    Packet_PutLong(buffer, slot);
    Packet_PutLong(buffer, ownAddress());
}

// The payload is always 4 + 1 + 1 + 2 + 60 + 30 = 98 bytes; longer titles and authors are cut to
// their fields.
void BuildBookHeader(PacketBuffer& buffer, uint32_t serial, const char* title, const char* author) {
    Packet_Begin(buffer, 0x93);
    Packet_PutLong(buffer, serial);
    Packet_PutByte(buffer, 0);
    Packet_PutByte(buffer, 0);
    Packet_PutShort(buffer, 0);
    putFixedText(buffer, title, 60);
    putFixedText(buffer, author, 30);
}

void BuildDyeReply(PacketBuffer& buffer, uint32_t serial, uint16_t value, uint16_t hue) {
    Packet_Begin(buffer, 0x95);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, value);
    Packet_PutShort(buffer, hue);
}

void BuildNameRequest(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0x98);
    Packet_PutLong(buffer, serial);
}

void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t promptId, uint32_t type, const char* text) {
    Packet_Begin(buffer, 0x9A);
    Packet_PutLong(buffer, serial);
    Packet_PutLong(buffer, promptId);
    Packet_PutLong(buffer, type);
    putTerminatedText(buffer, text);
}

// This is the widest use of putFixedText and fills its local array completely. A larger field here
// would need a larger array there.
void BuildStaffHelpRequest(PacketBuffer& buffer, uint8_t value, const char* text) {
    Packet_Begin(buffer, 0x9B);
    Packet_PutByte(buffer, value);
    putFixedText(buffer, text, 256);
}

// Unlike the buy reply, this one states its count, and each line takes 6 bytes because it has no
// layer.
void BuildSellReply(PacketBuffer& buffer, uint32_t vendor, const SellLine* lines, uint16_t count) {
    Packet_Begin(buffer, 0x9F);
    Packet_PutLong(buffer, vendor);
    Packet_PutShort(buffer, count);
    for (uint16_t i = 0; i < count; ++i) {
        Packet_PutLong(buffer, lines[i].serial);
        Packet_PutShort(buffer, lines[i].amount);
    }
}

void BuildSelectServer(PacketBuffer& buffer, uint16_t index) {
    Packet_Begin(buffer, 0xA0);
    Packet_PutShort(buffer, index);
}

void BuildGameLogin(PacketBuffer& buffer, uint32_t key, const char* account, const char* password) {
    Packet_Begin(buffer, 0x91);
    Packet_PutLong(buffer, key);
    putFixedText(buffer, account, 30);
    putFixedText(buffer, password, 30);
}

void BuildHardwareProfile(PacketBuffer& buffer) {
    HWProfile profile;
    HWProfile::Collect(profile);
    // The record already holds the id byte's place; its payload follows the header.
    Packet_Begin(buffer, 0xA4);
    // Byte 0 is skipped because Packet_Begin has written the id; copying from the start would move
    // every field by one byte.
    Packet_PutBytes(buffer, profile.bytes + 1, HWProfile::SIZE - 1);
}

void BuildTipRequest(PacketBuffer& buffer, uint16_t tip, uint8_t direction) {
    Packet_Begin(buffer, 0xA7);
    Packet_PutShort(buffer, tip);
    Packet_PutByte(buffer, direction);
}

void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t id, uint8_t button, const char* text) {
    Packet_Begin(buffer, 0xAC);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, id);
    Packet_PutByte(buffer, button);
    // The limit keeps len + 1 within 16 bits: a 70000-byte text is cut to 65534 and gives a length
    // of 65535, while "hi" gives 3. The call that writes the text must use the same limit, or the
    // length would no longer match.
    const size_t len = text ? strnlen(text, 0xFFFE) : 0;
    Packet_PutShort(buffer, static_cast<uint16_t>(len + 1));
    putTerminatedText(buffer, text, 0xFFFE);
}

void BuildObjectHelpRequest(PacketBuffer& buffer, uint32_t serial, uint8_t value) {
    Packet_Begin(buffer, 0xB6);
    Packet_PutLong(buffer, serial);
    Packet_PutByte(buffer, value);
    // A three-letter code fills this field with no zero behind it; BuildUnicodePromptReply uses
    // four bytes, which leaves room for one.
    putFixedText(buffer, LanguageManager::getUserLanguageCodeString(), 3);
}

void BuildPacketBB(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0xBB);
    Packet_PutLong(buffer, serial);
    // The serial is written twice because the payload has two longs; leaving one out would shorten
    // the packet by 4 bytes.
    Packet_PutLong(buffer, serial);
}

void BuildUnicodePromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t promptId, uint32_t type,
                             const char16_t* text, size_t n) {
    Packet_Begin(buffer, 0xC2);
    Packet_PutLong(buffer, serial);
    Packet_PutLong(buffer, promptId);
    Packet_PutLong(buffer, type);
    putFixedText(buffer, LanguageTranslationServer::getUserLanguageCode(), 4);
    // The caller states the number of characters, and this builder adds no terminator of its own.
    Packet_PutUnicodeLE(buffer, text, n);
}

// The block must have 196 readable bytes, since that many are copied whatever it holds.
void BuildRecordReport(PacketBuffer& buffer, uint32_t blockNumber, uint16_t value, const uint8_t* block) {
    Packet_Begin(buffer, 0xC5);
    Packet_PutLong(buffer, blockNumber);
    Packet_PutShort(buffer, value);
    Packet_PutBytes(buffer, block, 196);
}

}  // namespace PacketManager

// The object store's requests go out on the game connection.
void ConnectPacketWorldLinks() {
    // Bound by reference, so the assignments below change the shared links and not a copy.
    WorldLinks& links = WorldLink();
    // The functions capture nothing and read the game connection when they are called. They can
    // therefore be installed before a connection exists and follow a later change of it.
    links.buildPickUpItem = [](uint32_t serial, uint16_t amount) {
        uint8_t bytes[8];
        PacketBuffer packet(bytes);
        PacketManager::BuildPickUpItem(packet, serial, amount);
        CClientSock::SendPacket(CApp::gameConnection, packet);
    };
    links.buildUseObject = [](uint32_t serial) {
        // The id and the serial need 5 of these 8 bytes. The buffer is on the stack and is gone
        // once the function returns.
        uint8_t bytes[8];
        PacketBuffer packet(bytes);
        PacketManager::BuildUseObject(packet, serial);
        CClientSock::SendPacket(CApp::gameConnection, packet);
    };
    links.buildBulletinBoardRequest = [](int subCode, uint32_t board, uint32_t item) {
        // A 3-byte header, the sub-code and two longs make 12 bytes, so 16 are enough. A new field
        // in the builder has to fit in here as well.
        uint8_t bytes[16];
        PacketBuffer packet(bytes);
        // The link passes the sub-code as an int; only its low byte is sent.
        PacketManager::BuildBulletinBoardRequest(packet, uint8_t(subCode), board, item);
        CClientSock::SendPacket(CApp::gameConnection, packet);
    };
}
