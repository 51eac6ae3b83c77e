// The play mode's two books: a use request on the history or the journal answers the book's
// header (0x93), the journal's followed by its written pages (0x66); a page request (0x66 with
// the line count 0xFFFF) gets that page. The journal's pages and header that a client sends
// back are kept for the shard's run, so that a later session reads them back, and logged
// ("page 2 written, 3 lines").
#pragma once

#include "PlayWindows.h"

namespace shard {

// A use request (0x06) on a book, a page request or written pages (0x66) or a book header
// (0x93) of a client in the world: true when the packet was one of these.
bool HandlePlayBookRequest(const Bytes& packet, const PlayReply& reply);

// The journal back as the sample world describes it (for tests that run several shards in one
// process).
void ResetPlayBooks();

}  // namespace shard
