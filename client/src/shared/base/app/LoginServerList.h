// The login servers from the login server list file: up to eight main and eight backup
// entries, in file order.
#pragma once

#include <cstdint>

struct LoginServerEntry {
    // The whole text of the entry, resolved when connecting unless it is numeric.
    char text[256] = "";
    bool numeric = false;
    uint8_t address[4] = {0, 0, 0, 0};
    uint16_t port = 0;
};

struct LoginServerList {
    static constexpr int MAX_ENTRIES = 8;
    LoginServerEntry entries[MAX_ENTRIES];
    int count = 0;
    // Adds an entry from a directive's value; false (and nothing stored) when the list is full.
    bool add(const char* value);
};

extern LoginServerList LoginServers;
extern LoginServerList BackupLoginServers;
// The chosen entry of LoginServers and of BackupLoginServers; negative while none is chosen.
extern int CurrentLoginServer;
extern int CurrentBackupLoginServer;

// The server a login try goes to, into CApp::chosenServerAddress and chosenServerPort: the
// direct server ("EditServer") when one is set, else the entry at the current index of the
// login list, or with backup of the backup list, resolved when it is a host name. Address 0
// when there is none (a negative index also silences the connection-loss reports) or the name
// cannot be resolved.
void ChooseServer(bool backup);

void ResetLoginServerLists();
