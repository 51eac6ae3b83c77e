#include "frontend/CharSelectGump.h"

#include <map>

#include "app/CallRecord.h"

namespace {

struct Window {
    bool exists = false;
    std::map<int, std::string> rows;
    int selected = 0;
};
Window g_window;

}  // namespace

namespace CharSelectGump {

void Create() {
    CallRecord::note("CharSelectGump::Create");
    g_window = Window();
    g_window.exists = true;
}

bool Exists() { return g_window.exists; }

void AddCharacter(const char* name, const char*, int slot) {
    CallRecord::note("CharSelectGump::AddCharacter");
    if (g_window.exists) g_window.rows[slot] = name ? name : "";
}

void RemoveCharacter(int slot) {
    CallRecord::note("CharSelectGump::RemoveCharacter");
    g_window.rows.erase(slot);
}

int RowCount() { return int(g_window.rows.size()); }

std::string RowName(int slot) {
    auto found = g_window.rows.find(slot);
    return found == g_window.rows.end() ? std::string() : found->second;
}

int Selected() { return g_window.selected; }
void SetSelected(int slot) { g_window.selected = slot; }

void Attach() { CallRecord::note("CharSelectGump::Attach"); }
void Show() { CallRecord::note("CharSelectGump::Show"); }

void NewCharacter() {
    CallRecord::note("CharSelectGump::NewCharacter");
    g_window = Window();
}

void Delete() {
    CallRecord::note("CharSelectGump::Delete");
    g_window = Window();
}

void HandleEnter() { CallRecord::note("CharSelectGump::HandleEnter"); }

}  // namespace CharSelectGump
