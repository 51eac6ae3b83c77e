// The module that holds every packet handler and builder as plain functions. It has no object;
// its start-up only reports itself.
#pragma once

#include <cstddef>
#include <cstdint>

class PacketBuffer;
class PacketView;
class CClientSock;
struct NewCharacterInfo;

namespace PacketManager {

void startup();
void shutdown();

// Set while the death screen runs (its handler sets it): no speech is shown then.
extern bool deathScreenShown;

// The builders of the client's requests, one per packet form. Each formats its fields into the
// caller's buffer and nothing else: it checks no argument, keeps no state and sends nothing.
// A text written into a fixed field of n bytes is cut at n bytes and padded with zeros; a
// zero-terminated text takes its bytes and one 0. The 30-byte login block and the 30-byte
// password field are copied unchanged. "Own address" is the machine's IPv4 address as the
// main connection found it.

// The length of the login block of 0x00 and 0x5D and of the password field of 0x83.
constexpr size_t LOGIN_BLOCK_SIZE = 30;

struct BuyLine {
    uint8_t layer = 0;
    uint32_t serial = 0;
    uint16_t amount = 0;
};
struct SellLine {
    uint32_t serial = 0;
    uint16_t amount = 0;
};
// One page of a book being sent back; null lines count as empty.
struct BookPageLines {
    uint32_t serial = 0;
    uint16_t page = 0;
    const char* const* lines = nullptr;
    uint16_t count = 0;
};

void BuildCreateCharacter(PacketBuffer& buffer, const char* name, const uint8_t* loginBlock,
                          const NewCharacterInfo& info);
void BuildDisconnectNotice(PacketBuffer& buffer);
void BuildMoveRequest(PacketBuffer& buffer, uint8_t direction, uint8_t sequence, uint32_t key);
void BuildAttackRequest(PacketBuffer& buffer, uint32_t serial);
void BuildUseObject(PacketBuffer& buffer, uint32_t serial);
void BuildPickUpItem(PacketBuffer& buffer, uint32_t serial, uint16_t amount);
void BuildDropItem(PacketBuffer& buffer, uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container);
void BuildClickObject(PacketBuffer& buffer, uint32_t serial);
void BuildTextCommand(PacketBuffer& buffer, uint8_t type, const char* text);
void BuildEquipItem(PacketBuffer& buffer, uint32_t item, uint8_t layer, uint32_t mobile);
void BuildWalkResync(PacketBuffer& buffer);
void BuildDeathScreenReply(PacketBuffer& buffer, uint8_t action);
void BuildStatusRequest(PacketBuffer& buffer, uint8_t type, uint32_t serial);
void BuildSkillRequest(PacketBuffer& buffer, uint16_t skill, uint8_t state);
void BuildBuyReply(PacketBuffer& buffer, uint32_t vendor, uint8_t flag, const BuyLine* lines, size_t count);
// x and y are window coordinates: the map window's border (24, 31) is taken off.
void BuildMapPlotCommand(PacketBuffer& buffer, uint32_t serial, uint8_t action, uint8_t pin, int x, int y);
void BuildPlayCharacter(PacketBuffer& buffer, const char* name, const uint8_t* loginBlock, uint32_t slot);
void BuildBookPageRequest(PacketBuffer& buffer, uint32_t book, uint16_t page);
// Without a page only the header (a running length of 3) is written.
void BuildBookPages(PacketBuffer& buffer, const BookPageLines* page);
void BuildTargetReply(PacketBuffer& buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags, uint32_t serial,
                      uint16_t x, uint16_t y, uint16_t z, uint16_t graphic);
void BuildSecureTrade(PacketBuffer& buffer, uint8_t action, uint32_t value1, uint32_t value2, uint32_t value3);
void BuildBulletinBoardRequest(PacketBuffer& buffer, uint8_t subCode, uint32_t board, uint32_t message);
// The subject and each line carry a one-byte length, so each is cut at 254 bytes.
void BuildBulletinPost(PacketBuffer& buffer, uint8_t subCode, uint32_t board, uint32_t answered, const char* subject,
                       const char* const* lines, uint8_t count);
void BuildWarMode(PacketBuffer& buffer, uint8_t flag, const uint8_t* three);
// Packet 0x73 with the one byte (the keep-alive sends 0).
void BuildPing(PacketBuffer& buffer, uint8_t value);
void BuildRenameRequest(PacketBuffer& buffer, uint32_t serial, const char* name);
void BuildMenuResponse(PacketBuffer& buffer, uint32_t serial, uint16_t v1, uint16_t v2, uint16_t v3, uint16_t v4);
void BuildLoginRequest(PacketBuffer& buffer, const char* account, const char* password, uint8_t key);
void BuildDeleteCharacter(PacketBuffer& buffer, const uint8_t* passwordField, uint32_t slot);
void BuildBookHeader(PacketBuffer& buffer, uint32_t serial, const char* title, const char* author);
void BuildDyeReply(PacketBuffer& buffer, uint32_t serial, uint16_t value, uint16_t hue);
void BuildNameRequest(PacketBuffer& buffer, uint32_t serial);
void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t promptId, uint32_t type, const char* text);
void BuildStaffHelpRequest(PacketBuffer& buffer, uint8_t value, const char* text);
void BuildSellReply(PacketBuffer& buffer, uint32_t vendor, const SellLine* lines, uint16_t count);
void BuildSelectServer(PacketBuffer& buffer, uint16_t index);
// 0x91, the game login after a relay: the key, then the first 30 bytes of the account name and
// of the password.
void BuildGameLogin(PacketBuffer& buffer, uint32_t key, const char* account, const char* password);
// Collects the hardware profile at the call and writes its 149-byte record.
void BuildHardwareProfile(PacketBuffer& buffer);
// The profile step of the login: the hardware profile is built and, when the settings store
// holds none or one of another machine, sent on the connection and saved.
void SendHardwareProfile(CClientSock* connection);
// Two hardware-profile packets (HWProfile::SIZE bytes each) describe the same machine: the same
// processor class, texts, memory, disk and time-zone bias, and the high bytes of the clocks
// within a quarter of the larger one.
bool HWProfilePacketsMatch(const uint8_t* saved, const uint8_t* fresh);
void BuildTipRequest(PacketBuffer& buffer, uint16_t tip, uint8_t direction);
void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t id, uint8_t button, const char* text);
// The user's three-letter language code follows the value.
void BuildObjectHelpRequest(PacketBuffer& buffer, uint32_t serial, uint8_t value);
void BuildPacketBB(PacketBuffer& buffer, uint32_t serial);
// The translation link's 4-byte language code, then the n units little-endian, unterminated.
void BuildUnicodePromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t promptId, uint32_t type,
                             const char16_t* text, size_t n);
// block holds the 196 bytes of the map block.
void BuildRecordReport(PacketBuffer& buffer, uint32_t blockNumber, uint16_t value, const uint8_t* block);

// The handlers of the server's packets (net/PacketHandlers.h has the table of ids). Many note
// their call (CallRecord), so that the order tests can follow what a burst of packets did.
void HandleMobileStatus(PacketView& packet);
void HandleFollow(PacketView& packet);
void HandleWorldItem(PacketView& packet);
void HandleLoginConfirm(PacketView& packet);
void HandleSpeech(PacketView& packet);
void HandleDeleteObject(PacketView& packet);
void HandlePlayerUpdate(PacketView& packet);
void HandleWalkReject(PacketView& packet);
void HandleWalkAck(PacketView& packet);
void HandleDragEffect(PacketView& packet);
void HandleOpenContainer(PacketView& packet);
void HandleContainerItem(PacketView& packet);
void HandlePickUpRejected(PacketView& packet);
void HandleEndDragWithPoint(PacketView& packet);
void HandleEndDrag(PacketView& packet);
void HandleDeathScreen(PacketView& packet);
void HandleMobileAttributes(PacketView& packet);
void HandleEquipItem(PacketView& packet);
void HandleFightSwing(PacketView& packet);
void HandleAttackAccepted(PacketView& packet);
void HandleAttackEnded(PacketView& packet);
void HandlePathfind(PacketView& packet);
void HandleGroupNotice(PacketView& packet);
void HandleSkills(PacketView& packet);
void HandleVendorClose(PacketView& packet);
void HandleContainerContents(PacketView& packet);
void HandlePatchVersions(PacketView& packet);
void HandlePatchStatics(PacketView& packet);
void HandlePatchMapBlock(PacketView& packet);
void HandlePatchTileData(PacketView& packet);
void HandlePatchArt(PacketView& packet);
void HandleDataPatch43(PacketView& packet);
void HandleDataPatch44(PacketView& packet);
void HandleDataPatch45(PacketView& packet);
void HandlePersonalLight(PacketView& packet);
void HandleGlobalLight(PacketView& packet);
void HandleLoginError(PacketView& packet);
void HandleSound(PacketView& packet);
void HandleLoginComplete(PacketView& packet);
void HandleMapPlot(PacketView& packet);
void HandlePatchRegion(PacketView& packet);
void HandleTime(PacketView& packet);
void HandlePacket5C(PacketView& packet);
void HandleWeather(PacketView& packet);
void HandleBookPages(PacketView& packet);
void HandleTargetCursor(PacketView& packet);
void HandleMusic(PacketView& packet);
void HandleAnimation(PacketView& packet);
void HandleSecureTrade(PacketView& packet);
void HandleGraphicEffect(PacketView& packet);
void HandleBulletinBoard(PacketView& packet);
void HandleWarMode(PacketView& packet);
void HandleBuyList(PacketView& packet);
void HandleServerChange(PacketView& packet);
void HandleMobileMoving(PacketView& packet);
void HandleMobileIncoming(PacketView& packet);
void HandleSequence(PacketView& packet);
void HandlePickerMenu(PacketView& packet);
void HandleCharacterServerList(PacketView& packet);
void HandleLoginRefused(PacketView& packet);
void HandleDeleteRefused(PacketView& packet);
void HandleCharacterListUpdate(PacketView& packet);
void HandleOpenPaperdoll(PacketView& packet);
void HandleCorpseEquipment(PacketView& packet);
void HandleOpenSign(PacketView& packet);
void HandleRelay(PacketView& packet);
void HandleCourseMap(PacketView& packet);
void HandlePatchMulti(PacketView& packet);
void HandleBookHeader(PacketView& packet);
void HandlePatchSkill(PacketView& packet);
void HandleDyeWindow(PacketView& packet);
void HandleForcedStep(PacketView& packet);
void HandleMobileName(PacketView& packet);
void HandleMultiTarget(PacketView& packet);
void HandlePrompt(PacketView& packet);
void HandleSellList(PacketView& packet);
void HandleHitsUpdate(PacketView& packet);
void HandleManaUpdate(PacketView& packet);
void HandleStaminaUpdate(PacketView& packet);
void HandleOpenWebPage(PacketView& packet);
void HandleTipWindow(PacketView& packet);
void HandleServerList(PacketView& packet);
void HandleCharacterList(PacketView& packet);
void HandleCombatant(PacketView& packet);
void HandleTextEntryQuery(PacketView& packet);
void HandleUnicodeSpeech(PacketView& packet);
void HandleDeathAnimation(PacketView& packet);
void HandleGenericGump(PacketView& packet);
void HandleObjectListTarget(PacketView& packet);
void HandleObjectHelp(PacketView& packet);
void HandleFeatureFlags(PacketView& packet);
void HandlePointerArrow(PacketView& packet);
void HandlePacketBB(PacketView& packet);
void HandleSeason(PacketView& packet);
void HandleVersionRequest(PacketView& packet);
void HandleAssistVersion(PacketView& packet);
void HandleExtended(PacketView& packet);
// The party codes of 0xBF sub-command 6.
void HandlePartyCommand(PacketView& packet);
void HandleHuedEffect(PacketView& packet);
void HandleLocalizedMessage(PacketView& packet);
void HandleUnicodePrompt(PacketView& packet);
void HandleObjectHighlight(PacketView& packet);
void HandleRecordReportRequest(PacketView& packet);
void HandleParticleEffect(PacketView& packet);
void HandleUpdateRange(PacketView& packet);
void HandleTripTime(PacketView& packet);
void HandleLocalizedMessageAffix(PacketView& packet);

// The switch into the game at the end of the login: the login complete runs it, or the button
// of the box that was open when the login complete came.
void OnLoginComplete();

}  // namespace PacketManager

// Sets the object store's pick-up and use requests (world/WorldLinks.h) to build their packets
// and send them on the game connection.
void ConnectPacketWorldLinks();
