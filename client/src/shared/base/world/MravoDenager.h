// The pieces of multi-tile structures for the placement preview.
#pragma once

namespace MravoDenager {

// Logs "MravoDenager::startup: begin.\n".
void startup();

}  // namespace MravoDenager
