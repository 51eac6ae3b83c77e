// The play mode's chat: the open request 0xB5 and the chat lines 0xB3 of a client in the world.
// A request with an empty name asks for a chat name (message 1003) until the character has one;
// a name, kept for the shard's run, opens the chat window (1005) in "Town Square" with the
// conference list, the members (the player and Mirela) and a system line. Plain lines come
// back under the player's name and Mirela answers them; "b" joins a conference, "c" adds and
// joins one, "X" ends the player's chat. Every step is logged ("chat: ...").
#pragma once

#include <string>

#include "PlayWindows.h"

namespace shard {

constexpr const char* PLAY_CHAT_CONFERENCE = "Town Square";
constexpr const char* PLAY_CHAT_OTHER_CONFERENCE = "Guild Hall";
constexpr const char* PLAY_CHAT_SPEAKER = "Mirela";
// Mirela's answer to a line, after the player's chat name.
constexpr const char* PLAY_CHAT_ANSWER = "Well met, ";

// A 0xB5 or 0xB3 of the character's client: true when the packet was one of these.
bool HandlePlayChatRequest(const Bytes& packet, const std::string& character, const PlayReply& reply);

}  // namespace shard
