// Path finding for the player: a best-first search over (x, y, z) nodes, every edge a step that
// the step check allows, ordered by steps so far plus the straight-line distance to the goal and
// bounded by a count of nodes taken. It also holds the shared state of the path being walked.
#pragma once

#include <cstdint>

// One node reached by a search; the lists own them until FreeLists.
struct PathNode {
    float f;
    float h;
    float g;
    int32_t x, y, z;
    int32_t direction;       // the direction the follower last asked for here (0 from the search)
    PathNode* parent;        // the node reached from with the least g found so far
    PathNode* nextOnPath;    // toward the goal, after a hand-off
    PathNode* neighbours[8]; // the nodes reached from this one, in the order found
    PathNode* listLink;      // the next node of the open or the closed list
    PathNode* bucketLink;    // the next node of the same look-up bucket
};

namespace PathManager {

// The path being walked.
struct PathState {
    int32_t active = 0;
    PathNode* head = nullptr;
    PathNode* current = nullptr;
    int32_t x = 0, y = 0, z = 0;
    int32_t lastDirection = 0;
};
PathState& State();

// Logs "PathManager::startup: begin.\n"; no path is active, no lists.
void startup();
void shutdown();
bool isStarted();

// Searches from the start to within range (x, y) and 8 (z) of the goal, taking at most limit
// nodes; the goal node, or null. The lists of the previous search are freed first, and with
// them any path still held (path active is cleared).
PathNode* FindPath(int32_t startX, int32_t startY, int32_t startZ, int32_t goalX, int32_t goalY, int32_t goalZ,
                   int32_t limit, int32_t range);
// Frees every node of the open and closed lists; the path state forgets its nodes.
void FreeLists();
void ExpandNode(PathNode* node, int32_t goalX, int32_t goalY, int32_t goalZ);
// The diagonal step of odd direction d and both straight steps beside it; outZ the diagonal's.
bool CheckDiagonal(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& outZ);
void AddOrUpdateNode(PathNode* parent, int32_t x, int32_t y, int32_t z, int32_t goalX, int32_t goalY, int32_t goalZ);
void PropagateCost(PathNode* node);

// Nodes taken from the open list by the last search, and nodes now allocated.
int32_t TakenCount();
int32_t LiveNodes();
// The open list (ascending f) and the closed list (newest first), for inspection.
PathNode* OpenList();
PathNode* ClosedList();

// The hand-off of a found path: active, linked forward, the start node the head and current
// node, its direction (and the last direction) the player's facing.
void HandOff(PathNode* goal, int32_t facing);

}  // namespace PathManager
