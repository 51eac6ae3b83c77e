#include "frontend/LoginState.h"

char Servername[32] = "";
bool DontRememberAcctPassword = false;
