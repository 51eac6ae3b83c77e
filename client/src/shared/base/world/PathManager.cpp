/*
 * Runs the path search and owns its nodes, which stay allocated after FindPath returns so that
 * HandOff can follow the parent links from the goal. FindPath moves the front open node to the
 * closed list, tests it against the goal and passes it to ExpandNode, which offers each permitted
 * step to AddOrUpdateNode. That either adds a node or lowers the cost of a known one, and
 * PropagateCost carries a lower cost on from a closed node. All of this works on one set of
 * file-level variables, so there is one search at a time, and the next one frees the nodes of the
 * last.
 */
#include "world/PathManager.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/ExitList.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "windows/PathFollow.h"
#include "world/WalkManager.h"

namespace PathManager {

namespace {

// Nodes are found by (x, y, z) through a bucket table beside the lists; a node sits in one list
// at a time, so one look-up answers for both and the lists keep their order and ties.
constexpr int32_t BUCKETS = 4096;
// This bound holds whatever limit the caller gives, and also when IsGodClient lifts that limit.
constexpr int32_t HARD_LIMIT = 5000;

// Both heads are dummy nodes whose listLink is the first real node, so inserting and removing need
// no empty-list case. They are not entered in the buckets, so Find cannot return them.
struct Search {
    PathNode* openHead = nullptr;
    PathNode* closedHead = nullptr;
    PathNode** buckets = nullptr;
};

bool g_started = false;
Search g_search;
PathState g_path;
int32_t g_taken = 0;
// Counts the two dummy heads too: a search that has only its start node shows 3.
int32_t g_live = 0;
// Set when a node cannot be allocated. It keeps the message to one per search and tells ExpandNode
// and FindPath to stop; FindPath resets it.
bool g_failed = false;
// The propagation stack, kept between searches.
std::vector<PathNode*> g_stack;

uint32_t BucketOf(int32_t x, int32_t y, int32_t z) {
    // The casts to unsigned make the products wrap in a defined way, negative coordinates
    // included. The mask stands in for a modulo only because BUCKETS is a power of two.
    return (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u) & (BUCKETS - 1);
}

PathNode* NewNode() {
    PathNode* n = new (std::nothrow) PathNode{};
    if (!n) {
        if (!g_failed) ShowMessage("Failed to calloc memory.", "Oops.", 0);
        g_failed = true;
        return nullptr;
    }
    ++g_live;
    return n;
}

void FreeChain(PathNode* n) {
    while (n) {
        PathNode* next = n->listLink;
        delete n;
        --g_live;
        n = next;
    }
}

// The straight-line distance, the sum of squares in 64 bits (goals up to 65535 overflow 32).
float Distance(int32_t x, int32_t y, int32_t z, int32_t gx, int32_t gy, int32_t gz) {
    const int64_t dx = int64_t(x) - gx, dy = int64_t(y) - gy, dz = int64_t(z) - gz;
    return float(std::sqrt(double(dx * dx + dy * dy + dz * dz)));
}

PathNode* Find(int32_t x, int32_t y, int32_t z) {
    for (PathNode* n = g_search.buckets[BucketOf(x, y, z)]; n; n = n->bucketLink) {
        if (n->x == x && n->y == y && n->z == z) return n;
    }
    return nullptr;
}

// Slots fill from the front, so the first null marks the end for readers. Eight are enough because
// a node is expanded once, with at most one neighbour for each direction.
void AddNeighbour(PathNode* p, PathNode* m) {
    for (PathNode*& slot : p->neighbours) {
        if (!slot) {
            slot = m;
            return;
        }
    }
}

// Whether a node is in the closed list (the search closes nodes only by taking them).
bool IsClosed(const PathNode* m) {
    for (const PathNode* n = g_search.closedHead->listLink; n; n = n->listLink) {
        if (n == m) return true;
    }
    return false;
}

}  // namespace

PathState& State() { return g_path; }

void startup() {
    KVReport::message("PathManager::startup: begin.\n");
    g_path = PathState{};
    g_stack.reserve(256);
    g_started = true;
}

void shutdown() {
    FreeLists();
    g_stack = {};
    g_started = false;
}

bool isStarted() { return g_started; }

int32_t TakenCount() { return g_taken; }
int32_t LiveNodes() { return g_live; }
PathNode* OpenList() { return g_search.openHead ? g_search.openHead->listLink : nullptr; }
PathNode* ClosedList() { return g_search.closedHead ? g_search.closedHead->listLink : nullptr; }

void FreeLists() {
    FreeChain(g_search.openHead);
    FreeChain(g_search.closedHead);
    delete[] g_search.buckets;
    g_search = Search{};
    // These point into the nodes just deleted, so they must be cleared along with the lists.
    g_path.head = g_path.current = nullptr;
}

PathNode* FindPath(int32_t sx, int32_t sy, int32_t sz, int32_t gx, int32_t gy, int32_t gz, int32_t limit,
                   int32_t range) {
    // The previous search's nodes go now: no path can keep pointing into them.
    FreeLists();
    g_path.active = 0;
    g_taken = 0;
    g_failed = false;
    g_search.openHead = NewNode();
    g_search.closedHead = NewNode();
    // The trailing parentheses zero the array; Find relies on null to end an empty bucket.
    g_search.buckets = new (std::nothrow) PathNode*[BUCKETS]();
    PathNode* start = NewNode();
    if (!g_search.openHead || !g_search.closedHead || !g_search.buckets || !start) {
        // The start node is in no list yet, so FreeLists would not reach it and it is released and
        // uncounted here.
        delete start;
        if (start) --g_live;
        if (!g_search.buckets) ShowMessage("Failed to calloc memory.", "Oops.", 0);
        FreeLists();
        return nullptr;
    }
    start->x = sx;
    start->y = sy;
    start->z = sz;
    start->h = start->f = Distance(sx, sy, sz, gx, gy, gz);
    g_search.openHead->listLink = start;
    g_search.buckets[BucketOf(sx, sy, sz)] = start;

    while (PathNode* n = g_search.openHead->listLink) {
        g_search.openHead->listLink = n->listLink;
        n->listLink = g_search.closedHead->listLink;
        g_search.closedHead->listLink = n;
        ++g_taken;
        // The count is tested before the goal: with a limit of 10 the eleventh node ends the
        // search even if it is the goal, and TakenCount then gives 11.
        if ((g_taken > limit && !IsGodClient()) || g_taken > HARD_LIMIT) return nullptr;
        // The range is a square, not a circle: with range 1 the four diagonal cells count as
        // arrived.
        if (std::abs(n->x - gx) <= range && std::abs(n->y - gy) <= range && std::abs(n->z - gz) <= 8) return n;
        ExpandNode(n, gx, gy, gz);
        // A node that could not be allocated ends the search without a path.
        if (g_failed) return nullptr;
    }
    return nullptr;
}

void ExpandNode(PathNode* n, int32_t gx, int32_t gy, int32_t gz) {
    for (int32_t d = 0; d < 8; ++d) {
        const int32_t tx = n->x + WalkManager::DirectionOffsets[d].dx, ty = n->y + WalkManager::DirectionOffsets[d].dy;
        int32_t z;
        const bool ok = (d & 1) ? CheckDiagonal(n->x, n->y, n->z, d, z) : WalkManager::CheckStep(tx, ty, n->z, d, z);
        if (ok) AddOrUpdateNode(n, tx, ty, z, gx, gy, gz);
        if (g_failed) return;
    }
}

bool CheckDiagonal(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& outZ) {
    using WalkManager::DirectionOffsets;
    // The directions on either side, wrapping round: d = 7 gives l = 6 and r = 0.
    const int32_t l = (d + 7) & 7, r = (d + 1) & 7;
    int32_t side;
    return WalkManager::CheckStep(x + DirectionOffsets[d].dx, y + DirectionOffsets[d].dy, z, d, outZ) &&
           WalkManager::CheckStep(x + DirectionOffsets[l].dx, y + DirectionOffsets[l].dy, z, l, side) &&
           WalkManager::CheckStep(x + DirectionOffsets[r].dx, y + DirectionOffsets[r].dy, z, r, side);
}

void AddOrUpdateNode(PathNode* p, int32_t x, int32_t y, int32_t z, int32_t gx, int32_t gy, int32_t gz) {
    // A diagonal step costs 1 like a straight one, while the distance estimate for it is about
    // 1.41. The estimate can therefore exceed the steps left, which is how a closed node can still
    // be reached more cheaply later.
    const float g = std::floor(p->g) + 1.0f;
    if (PathNode* m = Find(x, y, z)) {
        AddNeighbour(p, m);
        if (g < m->g) {
            m->g = g;
            m->f = g + m->h;
            m->parent = p;
            // A closed node has already handed its old cost to its neighbours, so they need
            // updating. An open one has not been expanded and will use the new g when it is taken.
            if (IsClosed(m)) PropagateCost(m);
        }
        return;
    }
    PathNode* m = NewNode();
    if (!m) return;
    m->parent = p;
    m->x = x;
    m->y = y;
    m->z = z;
    m->g = g;
    m->h = Distance(x, y, z, gx, gy, gz);
    m->f = m->g + m->h;
    // Before the first open node of f at least its own: among equal f the newest comes first.
    PathNode* before = g_search.openHead;
    while (before->listLink && before->listLink->f < m->f) before = before->listLink;
    m->listLink = before->listLink;
    before->listLink = m;
    const uint32_t b = BucketOf(x, y, z);
    m->bucketLink = g_search.buckets[b];
    g_search.buckets[b] = m;
    AddNeighbour(p, m);
}

// Pushes a lowered cost through the neighbour links with an explicit stack instead of recursion.
// If m drops from 9 to 6, a neighbour at 10 becomes 7 and one beyond it at 11 becomes 8. Only a
// strictly lower cost is stored and pushed, so loops among the neighbours come to an end.
void PropagateCost(PathNode* m) {
    g_stack.clear();
    const float g = std::floor(m->g) + 1.0f;
    for (PathNode* k : m->neighbours) {
        if (!k) break;
        if (g < k->g) {
            k->parent = m;
            k->g = g;
            k->f = k->g + k->h;
            g_stack.push_back(k);
        }
    }
    while (!g_stack.empty()) {
        PathNode* q = g_stack.back();
        g_stack.pop_back();
        for (PathNode* r : q->neighbours) {
            if (!r) break;
            if (q->g + 1.0f < r->g) {
                r->g = q->g + 1.0f;
                r->f = r->g + r->h;
                r->parent = q;
                g_stack.push_back(r);
            }
        }
    }
}

void HandOff(PathNode* goal, int32_t facing) {
    g_path.active = 1;
    // LinkPathBackward takes no argument, so the goal is put in the shared state before the call.
    g_path.current = goal;
    LinkPathBackward();
    // The walk ends at the search's start node: its g is 0, no step can offer less, and so its
    // parent stays null.
    PathNode* start = goal;
    while (start->parent) start = start->parent;
    g_path.head = g_path.current = start;
    g_path.x = start->x;
    g_path.y = start->y;
    g_path.z = start->z;
    start->direction = facing;
    g_path.lastDirection = facing;
}

}  // namespace PathManager
