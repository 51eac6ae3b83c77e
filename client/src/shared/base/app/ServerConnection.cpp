#include "app/ServerConnection.h"

#include <algorithm>

namespace {

struct ListState {
    std::vector<std::unique_ptr<ServerConnection>> entries;
    std::vector<std::unique_ptr<ServerConnection>> retired;
    ServerConnection* current = nullptr;
};

ListState& state() {
    static ListState s;
    return s;
}

}  // namespace

namespace ServerConnections {

ServerConnection* add(std::unique_ptr<ServerConnection> entry) {
    if (!entry) return nullptr;
    ServerConnection* raw = entry.get();
    state().entries.push_back(std::move(entry));
    return raw;
}

void remove(ServerConnection* entry) {
    ListState& s = state();
    auto it = std::find_if(s.entries.begin(), s.entries.end(),
                           [entry](const std::unique_ptr<ServerConnection>& e) { return e.get() == entry; });
    if (it == s.entries.end()) return;
    if (s.current == entry) s.current = nullptr;
    s.retired.push_back(std::move(*it));
    s.entries.erase(it);
}

void releaseRetired() { state().retired.clear(); }

int count() { return static_cast<int>(state().entries.size()); }

ServerConnection* at(int index) {
    ListState& s = state();
    if (index < 0 || index >= static_cast<int>(s.entries.size())) return nullptr;
    return s.entries[static_cast<size_t>(index)].get();
}

int indexOf(const ServerConnection* entry) {
    ListState& s = state();
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].get() == entry) return static_cast<int>(i);
    return -1;
}

ServerConnection* current() { return state().current; }

void setCurrent(ServerConnection* entry) { state().current = entry; }

void clear() {
    ListState& s = state();
    s.current = nullptr;
    s.entries.clear();
    s.retired.clear();
}

}  // namespace ServerConnections
