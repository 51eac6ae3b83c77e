/*
 * Holds one text and an open flag for the waiting box; the text is cleared on closing, and a null
 * text opens it empty.
 */
#include "gumps/WaitingGump.h"

#include <string>

#include "app/CallRecord.h"

namespace {

bool g_open = false;
std::string g_text;

}  // namespace

namespace CGumpManager {

void OpenWaitingGump(const char* text) {
    CallRecord::note("CGumpManager::OpenWaitingGump");
    g_text = text ? text : "";
    g_open = true;
}

const char* OpenWaitingGumpText() { return g_open ? g_text.c_str() : nullptr; }

void CloseWaitingGump() {
    g_open = false;
    g_text.clear();
}

}  // namespace CGumpManager
