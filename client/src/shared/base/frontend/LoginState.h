// What the login front end shares with the rest of the client.
#pragma once

// The name of the shard the player chose (from the server's shard list); empty before.
extern char Servername[32];
// Set once the player has chosen, in this run, not to have the account password remembered.
extern bool DontRememberAcctPassword;
