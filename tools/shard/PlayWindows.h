// The play mode's windows and prompts: a use request on the notice board by the town sign shows
// its notice (a sign window), one on the dye tub asks for a hue (the hue dialog); the spoken word
// "rename" asks for a line of text (a prompt) and "news" opens the shard's news page. The
// answers that come back (the hue, the prompt's line) are logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/ScriptedShard.h"

namespace shard {

// What the window requests of a session may do: send a packet to its client and log a line.
struct PlayReply {
    std::function<bool(const Bytes&)> send;
    std::function<void(const std::string&)> log;
};

// The notice's caption and text, the prompt's id and the news page the play mode sends.
constexpr uint16_t PLAY_NOTICE_ART = 2330;
constexpr const char* PLAY_NOTICE_CAPTION = "Tarnwick notices";
// The text wraps into three lines in the sign window.
constexpr const char* PLAY_NOTICE_TEXT =
    "Market on the first day of every week, by the old well. Mind the deep lake after dark. Ask Brannoc the smith "
    "for tools.";
constexpr uint32_t PLAY_RENAME_PROMPT = 1;
constexpr const char* PLAY_NEWS_URL = "https://kestravel.invalid/news";

// A use request (0x06) on the board or the tub, a hue answer (0x95) or a prompt answer (0x9A,
// 0xC2) of a client in the world: true when the packet was one of these (answered or logged).
bool HandlePlayWindowRequest(const Bytes& packet, uint32_t playerSerial, const PlayReply& reply);

// The words a player says that open a prompt ("rename") or a web page ("news").
void HandlePlaySpokenWord(const std::u16string& text, uint32_t playerSerial, const PlayReply& reply);

}  // namespace shard
