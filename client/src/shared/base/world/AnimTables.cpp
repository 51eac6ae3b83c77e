#include "world/AnimTables.h"

#include "app/CallRecord.h"

void LoadAnimData() { CallRecord::note("LoadAnimData"); }

void InitBodyTypeTable() { CallRecord::note("InitBodyTypeTable"); }
