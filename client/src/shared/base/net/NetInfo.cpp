/*
 * Notes its construction and destruction and holds no other state.
 */
#include "net/NetInfo.h"

#include "app/CallRecord.h"

CNetInfo::CNetInfo() { CallRecord::note("CNetInfo::CNetInfo"); }

CNetInfo::~CNetInfo() { CallRecord::note("CNetInfo::~CNetInfo"); }
