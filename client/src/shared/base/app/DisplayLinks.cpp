#include "app/DisplayLinks.h"

namespace {

DisplayLinks g_links;

}  // namespace

DisplayLinks& Links() { return g_links; }

void ResetDisplayLinks() { g_links = DisplayLinks(); }
