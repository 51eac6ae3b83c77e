// The login records of the front end: the server lists the login server sent. Not built yet:
// resetting and freeing them note their calls.
#pragma once

void ResetLoginRecords();
void FreeLoginRecordServerLists();
