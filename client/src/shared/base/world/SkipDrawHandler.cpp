#include "world/SkipDrawHandler.h"

#include "app/KVReport.h"

namespace SkipDrawHandler {

void startup() { KVReport::message("SkipDrawHandler::startup: begin.\n"); }

}  // namespace SkipDrawHandler
