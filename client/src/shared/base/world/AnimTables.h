// The start-up tables of the animation code: the animated-item data ("animdata.mul"; a missing
// file leaves every entry without frames) and the body types.
#pragma once

// Fills the animated-item table from "animdata.mul".
void LoadAnimData();

// Writes the body types of the listed bodies.
void InitBodyTypeTable();
