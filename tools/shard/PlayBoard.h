// The play mode's bulletin board "Tarnwick Notices" by the start. A use request (0x06) on it
// opens the board (0x71 sub-command 0, the board and its title) and lists its messages (0x3C);
// the client then asks for each message's header (sub-command 4), answered with sub-command 1
// (message, parent, author, subject, time); a request for a message (3) gets its body
// (sub-command 2). A post (5) adds the player's message to the board (0x25), a remove request
// (6) takes away the player's own message when nothing answers it (0x1D) and refuses any other
// (logged). Posts and removals last the shard's run.
#pragma once

#include <string>

#include "PlayWindows.h"

namespace shard {

// A use request on the board or a bulletin request (0x71) of a client in the world whose
// character is named character: true when the packet was one of these.
bool HandlePlayBoardRequest(const Bytes& packet, const std::string& character, const PlayReply& reply);

// The board back as the sample world describes it (for tests that run several shards in one
// process).
void ResetPlayBoard();

}  // namespace shard
