// The checks every server-packet handler makes before it acts: a packet shorter than its fixed
// fields is dropped, a facing outside the eight is refused, and the status bars of a mobile
// are redrawn after its flags changed.
#pragma once

#include <cstdint>

class CObj;
class PacketView;

// A facing the mobile tables hold: 0-7, the run bit aside. Another is reported.
bool IsMobileDirection(uint8_t direction, const char* name);
// Redraws every top-level status bar that shows the object.
void RedrawStatusBarsOf(const CObj* obj);
