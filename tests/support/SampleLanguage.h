// The sample installation's language files beside the tooltips: "langcode.iff" naming the one
// language it holds (English, "enu"), and the sections the client loads at start whose texts
// belong to windows of their own ("skilname", "options", "chat") or to the intro movie, which
// an installation may lack ("intro"), each with one empty string.
#pragma once

#include <string>

namespace kvtest {

// Writes "language/langcode.iff", "intro.enu", "skilname.enu", "options.enu" and "chat.enu"
// into folder; false when a file cannot be written.
bool WriteSampleLanguage(const std::string& folder);

}  // namespace kvtest
