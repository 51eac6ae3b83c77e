/*
 * Open reports that there is no radar window, and Render only notes its call.
 */
#include "gumps/RadarGump.h"

#include "app/CallRecord.h"

CRadarGump* CRadarGump::Open() { return nullptr; }

void CRadarGump::Render() { CallRecord::note("CRadarGump::Render"); }
