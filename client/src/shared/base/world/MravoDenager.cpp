#include "world/MravoDenager.h"

#include "app/KVReport.h"

namespace MravoDenager {

void startup() { KVReport::message("MravoDenager::startup: begin.\n"); }

}  // namespace MravoDenager
