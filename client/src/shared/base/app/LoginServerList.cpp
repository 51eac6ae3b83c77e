/*
 * Holds the main and backup login lists and their chosen indexes, which ChooseServer reads to pick
 * a server.
 */
#include "app/LoginServerList.h"

#include "app/ConfigValues.h"

#include <cstring>

LoginServerList LoginServers;
LoginServerList BackupLoginServers;
int CurrentLoginServer = -1;
int CurrentBackupLoginServer = -1;

bool LoginServerList::add(const char* value) {
    if (!value || count >= MAX_ENTRIES) return false;
    LoginServerEntry entry;
    // Text over 255 characters is cut; the zero-filled entry keeps its last byte as the terminator
    // strncpy would not write.
    std::strncpy(entry.text, value, sizeof entry.text - 1);
    entry.numeric = ParseNumericAddress(value, entry.address, entry.port);
    entries[count++] = entry;
    return true;
}

void ResetLoginServerLists() {
    LoginServers = LoginServerList();
    BackupLoginServers = LoginServerList();
    CurrentLoginServer = -1;
    CurrentBackupLoginServer = -1;
}
