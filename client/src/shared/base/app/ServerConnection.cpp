#include "app/ServerConnection.h"

#include <algorithm>

#include "app/multcli.h"

namespace {

struct ListState {
    std::vector<std::unique_ptr<ServerConnection>> entries;
    std::vector<std::unique_ptr<ServerConnection>> retired;
    std::unique_ptr<CClientSock> keptLogin;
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

// A retired connection rides in an entry of its own, so that one list holds all that waits.
void retire(std::unique_ptr<CClientSock> connection) {
    if (!connection) return;
    auto holder = std::make_unique<ServerConnection>();
    holder->connection = std::move(connection);
    state().retired.push_back(std::move(holder));
}

void releaseRetired() {
    // Deleting a connection never adds to the list, but swap first so that it could.
    std::vector<std::unique_ptr<ServerConnection>> retired;
    retired.swap(state().retired);
    // A main connection deleted here leaves no pointer to it behind.
    for (const std::unique_ptr<ServerConnection>& e : retired)
        if (e->connection && e->connection.get() == CApp::gameConnection) CApp::gameConnection = nullptr;
}

void keepUntilLoginConfirm(std::unique_ptr<CClientSock> connection) {
    ListState& s = state();
    retire(std::move(s.keptLogin));
    s.keptLogin = std::move(connection);
}

void releaseKeptLoginConnection() { retire(std::move(state().keptLogin)); }

ServerConnection* entryOf(const CClientSock* connection) {
    if (!connection) return nullptr;
    for (const std::unique_ptr<ServerConnection>& e : state().entries)
        if (e->connection.get() == connection) return e.get();
    return nullptr;
}

void setMainConnection(CClientSock* connection) {
    CClientSock* old = CApp::gameConnection;
    CApp::gameConnection = connection;
    if (!old || old == connection || entryOf(old)) return;
    // A main connection whose entry was removed goes with that entry; only one that nothing
    // owns is retired here.
    const ListState& s = state();
    for (const std::unique_ptr<ServerConnection>& e : s.retired)
        if (e->connection.get() == old) return;
    if (s.keptLogin.get() == old) return;
    retire(std::unique_ptr<CClientSock>(old));
}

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
    s.keptLogin.reset();
}

}  // namespace ServerConnections
