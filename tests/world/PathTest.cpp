// The path search on ASCII mazes ('#' a wall, '.' open land, 'S' the start, 'G' the goal), with
// the node order worked by hand from the search's rules: the goal test, the limit, the ranges
// and the z tolerance, ties, diagonals beside walls, the follower, and the lists' lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/PathFollow.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using namespace kvtest;

constexpr int WALL = 506;
constexpr int C = WalkWorld::CENTRE;

TileDataWriter pathTiles() {
    TileDataWriter w;
    SetStandingTile(w, WALL, 0x40, 20);
    return w;
}

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<WalkWorld>(pathTiles(), DataSetWriter{});
        GraphicManager::AnimInfoTable[400] = {4, 2};
    }
    void TearDown() override { world.reset(); }
    // Walls of the maze rows, whose 'S' lies at the player's cell (C, C).
    void maze(const std::vector<std::string>& rows) {
        int sx = 0, sy = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] == 'S') sx = int(c), sy = int(r);
            }
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] == '#') world->AddStatic(WALL, C + int(c) - sx, C + int(r) - sy, 0);
            }
        }
    }
    std::unique_ptr<WalkWorld> world;
};

TEST_F(PathTest, AGoalInRangeOfTheStartReturnsTheStart) {
    PathNode* n = PathManager::FindPath(C, C, 0, C + 1, C + 1, 8, 500, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, C);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(PathManager::TakenCount(), 1);
}

TEST_F(PathTest, TheRangesAndTheZTolerance) {
    // Range 1 takes the first cell beside the goal; range 0 goes on to the goal itself.
    PathNode* near = PathManager::FindPath(C, C, 0, C + 2, C, 0, 500, 1);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->x, C + 1);
    EXPECT_EQ(PathManager::TakenCount(), 2);
    PathNode* exact = PathManager::FindPath(C, C, 0, C + 2, C, 0, 500, 0);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->x, C + 2);
    EXPECT_EQ(exact->g, 2.0f);
    EXPECT_EQ(PathManager::TakenCount(), 3);
    // The land lies at 0: a goal 8 up is met at once, 9 up never (the limit ends the search).
    EXPECT_NE(PathManager::FindPath(C, C, 0, C, C, 8, 500, 0), nullptr);
    EXPECT_EQ(PathManager::FindPath(C, C, 0, C, C, 9, 100, 0), nullptr);
    EXPECT_EQ(PathManager::TakenCount(), 101);
}

TEST_F(PathTest, TheLimitEndsTheSearchOnTheNodeAfterIt) {
    // A corridor: the n-th node taken lies n - 1 cells from the start.
    maze({"##################", "#S..............G#", "##################"});
    EXPECT_EQ(PathManager::FindPath(C, C, 0, C + 15, C, 0, 15, 0), nullptr);
    EXPECT_EQ(PathManager::TakenCount(), 16) << "the 16th node was the goal";
    PathNode* goal = PathManager::FindPath(C, C, 0, C + 15, C, 0, 16, 0);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->g, 15.0f);
}

TEST_F(PathTest, AmongEqualCostsTheNewestOpenNodeComesFirst) {
    // Limit 1: the start is expanded, the best neighbour (straight toward the goal) is taken
    // and closed, and the open list is left as the search built it.
    EXPECT_EQ(PathManager::FindPath(C, C, 0, C, C + 5, 0, 1, 0), nullptr);
    std::vector<std::pair<int, int>> order;
    for (PathNode* n = PathManager::OpenList(); n; n = n->listLink) order.emplace_back(n->x - C, n->y - C);
    const std::vector<std::pair<int, int>> expected = {{-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}};
    EXPECT_EQ(order, expected);
    ASSERT_NE(PathManager::ClosedList(), nullptr);
    EXPECT_EQ(PathManager::ClosedList()->y, C + 1) << "the closed list is newest first";
}

TEST_F(PathTest, ACheaperRouteRewiresAClosedNodeAndWhatWasReachedFromIt) {
    // Limit 4 along a straight run: (C+1) to (C+3) are closed and expanded in turn (f 10 each,
    // below the diagonals beside them), (C+4) is taken fifth, and the lists are kept.
    EXPECT_EQ(PathManager::FindPath(C, C, 0, C + 10, C, 0, 4, 0), nullptr);
    PathNode* start = nullptr;
    PathNode* two = nullptr;
    PathNode* three = nullptr;
    for (PathNode* n = PathManager::ClosedList(); n; n = n->listLink) {
        if (n->y != C) continue;
        if (n->x == C) start = n;
        if (n->x == C + 2) two = n;
        if (n->x == C + 3) three = n;
    }
    ASSERT_TRUE(start && two && three);
    ASSERT_EQ(two->g, 2.0f);
    PathNode* four = nullptr;
    for (PathNode* n = PathManager::ClosedList(); n; n = n->listLink) {
        if (n->x == C + 4 && n->y == C) four = n;
    }
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->g, 4.0f);

    // Reached from the start in one step, the closed node and its descendants get cheaper.
    PathManager::AddOrUpdateNode(start, C + 2, C, 0, C + 10, C, 0);
    EXPECT_EQ(two->g, 1.0f);
    EXPECT_EQ(two->parent, start);
    EXPECT_EQ(two->f, 1.0f + two->h);
    EXPECT_EQ(three->g, 2.0f);
    EXPECT_EQ(three->parent, two);
    EXPECT_EQ(four->g, 3.0f);
    EXPECT_EQ(four->parent, three);
}

TEST_F(PathTest, ADiagonalIsTakenOnlyBesideTwoFreeStraightSteps) {
    maze({"S#", ".G"});
    PathNode* goal = PathManager::FindPath(C, C, 0, C + 1, C + 1, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->g, 2.0f);
    ASSERT_NE(goal->parent, nullptr);
    EXPECT_EQ(goal->parent->x, C);
    EXPECT_EQ(goal->parent->y, C + 1);
}

TEST_F(PathTest, TheFollowerWalksAFoundPathRequestByRequest) {
    maze({"#####", "#S..#", "###.#", "###G#"});
    world->player()->lightId = 2;
    PathNode* goal = PathManager::FindPath(C, C, 0, C + 2, C + 2, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    PathManager::HandOff(goal, 2);
    std::vector<uint8_t> directions;
    for (int tick = 0; tick < 40 && PathManager::State().active; ++tick) {
        FollowPathStep();
        const std::vector<uint8_t> sent = world->TakeSent();
        for (size_t i = 0; i + 7 <= sent.size(); i += 7) {
            directions.push_back(sent[i + 1]);
            WalkManager::OnWalkAck(sent[i + 2]);
        }
        WalkManager::UpdatePlayerStep();
    }
    for (int tick = 0; tick < 20; ++tick) WalkManager::UpdatePlayerStep();
    // East, east, a turn south, south twice: the corner is not cut (a wall stands beside it).
    EXPECT_EQ(directions, (std::vector<uint8_t>{2, 2, 4, 4, 4}));
    EXPECT_EQ(world->player()->x, C + 2);
    EXPECT_EQ(world->player()->y, C + 2);
    EXPECT_EQ(PathManager::State().active, 0);
    EXPECT_EQ(PathManager::LiveNodes(), 0) << "the follower frees the lists at the end";
}

TEST_F(PathTest, RepeatedSearchesWithoutFreeListsKeepOnlyTheLastSearchsNodes) {
    PathManager::FindPath(C, C, 0, C + 5, C + 3, 0, 500, 0);
    const int32_t one = PathManager::LiveNodes();
    EXPECT_GT(one, 2);
    for (int i = 0; i < 10; ++i) PathManager::FindPath(C, C, 0, C + 5, C + 3, 0, 500, 0);
    EXPECT_EQ(PathManager::LiveNodes(), one);
    PathManager::FreeLists();
    EXPECT_EQ(PathManager::LiveNodes(), 0);
}

}  // namespace
