// The login records of the front end: the server lists the login server sent. Not built yet:
// resetting and freeing them note their calls.
#pragma once

#include <cstdint>

// The login session: the least of it that the connections read.
struct LoginSessionRecord {
    // A login conversation is under way (set when a login server is dialled).
    bool LoginPending = false;
    // The player has entered the world (the login-complete handler).
    bool InWorld = false;
    // The byte sent as the last field of the next account login.
    uint8_t NextLoginKey = 0;
};
extern LoginSessionRecord LoginSession;

void ResetLoginRecords();
void FreeLoginRecordServerLists();
