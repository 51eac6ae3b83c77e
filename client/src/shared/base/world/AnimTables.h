// The start-up tables of the animation code: the animated-item data and the body types. Reading them is not built yet.
#pragma once

// Fills the animated-item table from "animdata.mul".
void LoadAnimData();

// Writes the body types of the listed bodies.
void InitBodyTypeTable();
