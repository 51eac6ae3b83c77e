// The player word lists ("kvbscene.lst", "ignore.lst"). Reading them is not built yet: the
// lists live in memory only (the options window and tests fill them).
#include <algorithm>

#include "app/CallRecord.h"
#include "app/multcli.h"

std::vector<uint32_t> CApp::ignoreList;
std::vector<std::u16string> CApp::obsceneWords;

void CApp::LoadWordLists() { CallRecord::note("CApp::LoadWordLists"); }

bool CApp::IsIgnored(uint32_t serial) {
    return std::find(ignoreList.begin(), ignoreList.end(), serial) != ignoreList.end();
}
