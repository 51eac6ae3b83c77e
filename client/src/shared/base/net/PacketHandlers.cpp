/*
 * Maps incoming packet ids to the functions that handle them, and implements a few of those
 * functions. The constant rows are copied once into two arrays indexed by id, so both public
 * queries are a bounds check and an array read. A null handler means the id is unknown, while the
 * secondary flag is a separate question with its own list. The handlers that read a payload do so
 * field by field through a running offset, and leave the screen and the light level alone when a
 * field they need is absent.
 */
#include "net/PacketHandlers.h"

#include <cstring>
#include <string>

#include "app/ServerConnection.h"
#include "gumps/BasicGumps.h"
#include "gumps/HueGumps.h"
#include "windows/PlayWindows.h"
#include "net/PacketManager.h"
#include "net/PacketSizeTable.h"
#include "world/BackBuffer.h"
#include "world/LightLevels.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

// Pairs an id with its function. The id is used unchecked as an index when the lookup is filled,
// so it must stay below 256.
struct HandlerRow {
    unsigned id;
    PacketHandler handler;
};

// Every id the client accepts, in id order.
constexpr HandlerRow kHandlerRows[] = {
    {0x11, PacketManager::HandleMobileStatus},
    {0x15, PacketManager::HandleFollow},
    {0x1A, PacketManager::HandleWorldItem},
    {0x1B, PacketManager::HandleLoginConfirm},
    {0x1C, PacketManager::HandleSpeech},
    {0x1D, PacketManager::HandleDeleteObject},
    {0x20, PacketManager::HandlePlayerUpdate},
    {0x21, PacketManager::HandleWalkReject},
    {0x22, PacketManager::HandleWalkAck},
    {0x23, PacketManager::HandleDragEffect},
    {0x24, PacketManager::HandleOpenContainer},
    {0x25, PacketManager::HandleContainerItem},
    {0x27, PacketManager::HandlePickUpRejected},
    {0x28, PacketManager::HandleEndDragWithPoint},
    {0x29, PacketManager::HandleEndDrag},
    {0x2C, PacketManager::HandleDeathScreen},
    {0x2D, PacketManager::HandleMobileAttributes},
    {0x2E, PacketManager::HandleEquipItem},
    {0x2F, PacketManager::HandleFightSwing},
    {0x30, PacketManager::HandleAttackAccepted},
    {0x31, PacketManager::HandleAttackEnded},
    {0x33, IgnorePacket},
    {0x38, PacketManager::HandlePathfind},
    {0x39, PacketManager::HandleGroupNotice},
    {0x3A, PacketManager::HandleSkills},
    {0x3B, PacketManager::HandleVendorClose},
    {0x3C, PacketManager::HandleContainerContents},
    {0x3E, PacketManager::HandlePatchVersions},
    {0x3F, PacketManager::HandlePatchStatics},
    {0x40, PacketManager::HandlePatchMapBlock},
    {0x41, PacketManager::HandlePatchTileData},
    {0x42, PacketManager::HandlePatchArt},
    {0x43, PacketManager::HandleDataPatch43},
    {0x44, PacketManager::HandleDataPatch44},
    {0x45, PacketManager::HandleDataPatch45},
    {0x4E, PacketManager::HandlePersonalLight},
    {0x4F, PacketManager::HandleGlobalLight},
    {0x53, PacketManager::HandleLoginError},
    {0x54, PacketManager::HandleSound},
    {0x55, PacketManager::HandleLoginComplete},
    {0x56, PacketManager::HandleMapPlot},
    {0x57, PacketManager::HandlePatchRegion},
    {0x5B, PacketManager::HandleTime},
    {0x5C, PacketManager::HandlePacket5C},
    {0x65, PacketManager::HandleWeather},
    {0x66, PacketManager::HandleBookPages},
    {0x69, IgnorePacket},
    {0x6A, IgnorePacket},
    {0x6C, PacketManager::HandleTargetCursor},
    {0x6D, PacketManager::HandleMusic},
    {0x6E, PacketManager::HandleAnimation},
    {0x6F, PacketManager::HandleSecureTrade},
    {0x70, PacketManager::HandleGraphicEffect},
    {0x71, PacketManager::HandleBulletinBoard},
    {0x72, PacketManager::HandleWarMode},
    {0x73, IgnorePacket},
    {0x74, PacketManager::HandleBuyList},
    {0x76, PacketManager::HandleServerChange},
    {0x77, PacketManager::HandleMobileMoving},
    {0x78, PacketManager::HandleMobileIncoming},
    {0x7B, PacketManager::HandleSequence},
    {0x7C, PacketManager::HandlePickerMenu},
    {0x81, PacketManager::HandleCharacterServerList},
    {0x82, PacketManager::HandleLoginRefused},
    {0x85, PacketManager::HandleDeleteRefused},
    {0x86, PacketManager::HandleCharacterListUpdate},
    {0x88, PacketManager::HandleOpenPaperdoll},
    {0x89, PacketManager::HandleCorpseEquipment},
    {0x8B, PacketManager::HandleOpenSign},
    {0x8C, PacketManager::HandleRelay},
    {0x90, PacketManager::HandleCourseMap},
    {0x92, PacketManager::HandlePatchMulti},
    {0x93, PacketManager::HandleBookHeader},
    {0x94, PacketManager::HandlePatchSkill},
    {0x95, PacketManager::HandleDyeWindow},
    {0x97, PacketManager::HandleForcedStep},
    {0x98, PacketManager::HandleMobileName},
    {0x99, PacketManager::HandleMultiTarget},
    {0x9A, PacketManager::HandlePrompt},
    {0x9E, PacketManager::HandleSellList},
    {0xA1, PacketManager::HandleHitsUpdate},
    {0xA2, PacketManager::HandleManaUpdate},
    {0xA3, PacketManager::HandleStaminaUpdate},
    {0xA5, PacketManager::HandleOpenWebPage},
    {0xA6, PacketManager::HandleTipWindow},
    {0xA8, PacketManager::HandleServerList},
    {0xA9, PacketManager::HandleCharacterList},
    {0xAA, PacketManager::HandleCombatant},
    {0xAB, PacketManager::HandleTextEntryQuery},
    {0xAE, PacketManager::HandleUnicodeSpeech},
    {0xAF, PacketManager::HandleDeathAnimation},
    {0xB0, PacketManager::HandleGenericGump},
    {0xB2, HandleChatMessage},
    {0xB3, HandleChatText},
    {0xB4, PacketManager::HandleObjectListTarget},
    {0xB5, HandleChatPacketB5},
    {0xB7, PacketManager::HandleObjectHelp},
    {0xB8, OpenProfileGump},
    {0xB9, PacketManager::HandleFeatureFlags},
    {0xBA, PacketManager::HandlePointerArrow},
    {0xBB, PacketManager::HandlePacketBB},
    {0xBC, PacketManager::HandleSeason},
    {0xBD, PacketManager::HandleVersionRequest},
    {0xBE, PacketManager::HandleAssistVersion},
    {0xBF, PacketManager::HandleExtended},
    {0xC0, PacketManager::HandleHuedEffect},
    {0xC1, PacketManager::HandleLocalizedMessage},
    {0xC2, PacketManager::HandleUnicodePrompt},
    {0xC3, HandleGMQueueEntry},
    {0xC4, PacketManager::HandleObjectHighlight},
    {0xC6, PacketManager::HandleRecordReportRequest},
    {0xC7, PacketManager::HandleParticleEffect},
    {0xC8, PacketManager::HandleUpdateRange},
    {0xC9, PacketManager::HandleTripTime},
    {0xCA, PacketManager::HandleTripTime},
    {0xCB, HandleGMQueueCount},
    {0xCC, PacketManager::HandleLocalizedMessageAffix},
};

// The ids an extra shard's game connection may deliver; 0x0E and 0x35 have no handler and end
// in the unknown-packet report.
constexpr unsigned kSecondaryIds[] = {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C, 0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};

// Indexed by id (0x00 to 0xFF): the handler, null for an unknown id; and whether a secondary
// connection passes the id. Built once from the rows above.
struct Lookup {
    // The empty initialiser makes every entry null first, so an id without a row, such as 0x12,
    // stays null and reads as unknown.
    PacketHandler handlers[256] = {};
    // Filled without regard to the handlers: 0x0E is true here although its handler is null.
    bool secondary[256] = {};
    Lookup() {
        // Rows are placed by id, so their order in the list does not affect the result. If an id
        // appeared twice, the later row would replace the earlier one without notice.
        for (const HandlerRow& row : kHandlerRows) handlers[row.id] = row.handler;
        for (unsigned id : kSecondaryIds) secondary[id] = true;
    }
};

// The table is built on the first call, whichever query makes it, and is constant afterwards. C++
// makes the initialisation of a local static happen once even if two threads arrive together.
const Lookup& lookup() {
    static const Lookup table;
    return table;
}

}  // namespace

// The bounds check comes before the index. A negative number passed in becomes a large unsigned
// one and also gives null.
PacketHandler FindPacketHandler(unsigned id) { return id < 256 ? lookup().handlers[id] : nullptr; }

// A true answer does not promise a handler, so a caller still has to test the result of
// FindPacketHandler for null.
bool SecondaryConnectionAccepts(unsigned id) { return id < 256 && lookup().secondary[id]; }

// Being a real function, it gives its ids a non-null entry, which keeps them apart from unknown
// ids.
void IgnorePacket(PacketView&) {}

namespace PacketManager {

// 0x4F: the global light level in payload byte 0. A change is stored, renders the radar again
// and redraws the whole game view; the same level does nothing.
void HandleGlobalLight(PacketView& packet) {
    // Offsets in these handlers count from the start of the payload, not from the id byte.
    size_t offset = 0;
    uint8_t level = 0;
    // The read is tested first, so the level is compared only after it has really been read.
    if (!Packet_GetByte(packet, offset, level) || level == GlobalLightLevel) return;
    thelightthingie::SetGlobalLightLevel(level);
    // The level is set before the radar renders, so a render that reads it finds the new value.
    // With no radar open the cast of a null pointer gives null and nothing is rendered.
    if (auto* radar = dynamic_cast<CRadarGump*>(CGumpManager::radarGump.get())) radar->Render();
}

// The payload is not looked at; the row for 0x5C only makes the id a known one.
void HandlePacket5C(PacketView&) {}

// 0x95: the server asks for a hue for the object of the serial. A hue dialog already open for
// that serial is only kept on the screen; otherwise one opens in front of every window.
void HandleDyeWindow(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t value = 0, graphic = 0;
    // The three reads are not tested one by one; the single check after them covers them together,
    // before any window is touched.
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, value);
    Packet_GetShort(packet, offset, graphic);
    if (Packet_DroppedShort(packet, "HandleDyeWindow") || !CGumpManager::isStarted()) return;
    // Only a picker that answers the server counts as a match. One opened for another purpose does
    // not stop a new dialog, even if its serial is the same.
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsHueGump())
            if (auto* open = dynamic_cast<CHuePickerGump*>(g); open && open->answerServer && open->serial == serial) {
                open->ClampToScreen();
                return;
            }
    (new CHuePickerGump(serial, value, graphic))->Attach(nullptr);
}

// 0x8B: a sign of an object (serial 0: of none), its art, its caption of the given length and
// its text up to a zero or the end of the packet. An object's open sign is not made twice.
void HandleOpenSign(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t art = 0, captionLength = 0, textLength = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, art);
    Packet_GetShort(packet, offset, captionLength);
    // Points into the packet itself, so the caption is copied into a string below instead of being
    // kept as a pointer.
    const uint8_t* caption = Packet_GetBytes(packet, offset, captionLength);
    // This read moves the offset past the field. The extent of the text is taken from the packet
    // length below, not from this value.
    Packet_GetShort(packet, offset, textLength);
    if (Packet_DroppedShort(packet, "HandleOpenSign") || !caption || !CGumpManager::isStarted()) return;
    const char* captionText = reinterpret_cast<const char*>(caption);
    // The field need not end in a zero: the copy stops at the first zero or at the given length. A
    // length of 8 holding "Inn" and five zeros gives a title of three characters.
    const std::string title(captionText, strnlen(captionText, captionLength));
    // Turns the payload offset into a position in the packet. With a 3-byte header and a 10-byte
    // caption, the offset is 4 + 2 + 2 + 10 + 2 = 20 and the text starts at byte 23; a 40-byte
    // packet then leaves at most 17 bytes of text. The subtraction below needs this start to lie
    // within the packet, so the check for short reads has to come first.
    const size_t start = packet.headerSize() + offset;
    const char* rest = reinterpret_cast<const char*>(packet.data() + start);
    const std::string text(rest, strnlen(rest, packet.length() - start));
    // With a null owner the search below is skipped, and each such packet opens another sign.
    CObj* owner = serial ? CObjectManager::FindObject(serial) : nullptr;
    // Signs are matched by owner alone. A second packet with other art or text for the same object
    // leaves the open sign as it is.
    if (owner)
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsSignGump() && g->owner() == owner) return;
    (new CSignGump(100, 100, art, title.c_str(), text.c_str(), owner))->Attach(nullptr);
}

}  // namespace PacketManager

