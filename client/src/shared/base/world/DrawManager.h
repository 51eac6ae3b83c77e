// The per-cell draw lists and the world drawing. Not built yet beyond its start-up.
#pragma once

// Empties every cell of the per-cell draw table.
void DrawMap_Clear();

namespace DrawManager {

// Logs "DrawManager::startup: begin.\n" and clears the below-ground flag.
void startup();

// Set while the player stands below the ground.
extern bool belowGround;

}  // namespace DrawManager
