#include "frontend/LoginState.h"

bool PasswordSaveLocked = false;
