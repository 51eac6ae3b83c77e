// The span handler that passes over art rows without drawing them.
#pragma once

namespace SkipDrawHandler {

// Logs "SkipDrawHandler::startup: begin.\n".
void startup();

}  // namespace SkipDrawHandler
