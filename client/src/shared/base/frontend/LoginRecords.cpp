#include "frontend/LoginRecords.h"

#include "app/CallRecord.h"

void ResetLoginRecords() { CallRecord::note("ResetLoginRecords"); }

void FreeLoginRecordServerLists() { CallRecord::note("FreeLoginRecordServerLists"); }
LoginSessionRecord LoginSession;

CharacterListRecord CharacterListInfo;
