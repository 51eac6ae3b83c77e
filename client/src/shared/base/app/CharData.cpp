/*
 * Gives SaveConfigOptions its character-data step, whose body is empty.
 */
#include "app/multcli.h"

void CApp::SaveCharData() {}
