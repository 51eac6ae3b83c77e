// What the login front end shares with the rest of the client.
#pragma once

#include "frontend/LoginRecords.h"

// Set for the rest of the run once the account password may not be remembered: the panel was
// built with "RememberAcctPW" off, a submit chose not to save, or no secret service answers.
// The configuration writer then leaves "RememberAcctPW" as it stands.
extern bool PasswordSaveLocked;
