// The module that holds every packet handler and builder as plain functions. It has no object;
// its start-up only reports itself.
#pragma once

#include <cstdint>

class PacketBuffer;
class PacketView;

namespace PacketManager {

void startup();
void shutdown();

// Packet 0x73 with the one byte (the keep-alive sends 0).
void BuildPing(PacketBuffer& buffer, uint8_t value);

// The handlers of the server's packets (net/PacketHandlers.h has the table of ids). Those of
// the modules not built yet only note their call.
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
void HandleHuedEffect(PacketView& packet);
void HandleLocalizedMessage(PacketView& packet);
void HandleUnicodePrompt(PacketView& packet);
void HandleObjectHighlight(PacketView& packet);
void HandleRecordReportRequest(PacketView& packet);
void HandleParticleEffect(PacketView& packet);
void HandleUpdateRange(PacketView& packet);
void HandleTripTime(PacketView& packet);
void HandleLocalizedMessageAffix(PacketView& packet);

}  // namespace PacketManager
