// The play mode's questions and tips: the tip request (0xA7) gets the next of three texts (two
// tips and a notice); the spoken words "fetch" (a menu of pictures from Old Tamsin), "journey"
// (a menu of texts from Mirela) and "carve" (a text entry query) ask the player; every menu
// answer (0x7D) and text entry answer (0xAC) is logged.
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"

namespace shard {

constexpr uint32_t PLAY_TAMSIN = 0x00000103, PLAY_MIRELA = 0x00000102;
constexpr uint16_t PLAY_FETCH_MENU = 21, PLAY_JOURNEY_MENU = 22;
constexpr uint32_t PLAY_CARVE_QUERY = 0x40000510;
constexpr uint16_t PLAY_CARVE_ID = 5;

// 0xA7, 0x7D or 0xAC of a client in the world: true when answered or logged.
bool HandlePlayPopupRequest(const Bytes& packet, uint32_t playerSerial, const PlayReply& reply);
// "fetch", "journey" and "carve": true when the word was one of them.
bool HandlePlayPopupWord(const std::u16string& text, uint32_t playerSerial, const PlayReply& reply);

}  // namespace shard
