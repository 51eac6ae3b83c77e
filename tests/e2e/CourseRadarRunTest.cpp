// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the rolled map beside the start opens its course map (the island counted
// from the overview file, the session's three pins); the edit toggle asks for editing, a click
// adds a pin the shard logs, a right click closes the map (ending the edit); "radar" opens the
// radar with the land around the player, its centre blinking, and a few steps on it has moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleCourse.h"
#include "support/SampleHues.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// The rolled map's parchment (its top rows) and the pin's red head, as the sample art draws them.
const uint16_t PARCHMENT = rgb(27, 24, 16);
const uint16_t PIN_RED = rgb(28, 4, 4);
// The radar's marker colour: where the diamond shows no picture.
constexpr uint16_t MARKER = 0x0421;

// The middle of a colour's pixels inside the game view (640 x 480 at the window's corner): the
// windows the new-player desktop opens beside the view are not searched.
bool centreOf(const kvtest::SavedFrame& f, uint16_t colour, int& cx, int& cy) {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < std::min(f.height, 480); ++y)
        for (int x = 0; x < std::min(f.width, 640); ++x)
            if (f.at(x, y) == colour) sx += x, sy += y, ++n;
    if (n == 0) return false;
    cx = int(sx / n), cy = int(sy / n);
    return true;
}

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

// The course window stands at 0, 0: its map picture's corner at (24, 31), a map-picture point
// (x, y) at screen (24 + x, 31 + y). The toggle is 40 x 18 at (width / 2 - 70, 5).
constexpr int MAP_LEFT = 24, MAP_TOP = 31;
constexpr int WINDOW_W = kvtest::SampleCourse::PICTURE_SIZE + 44;
constexpr int TOGGLE_X = WINDOW_W / 2 - 70 + 20, TOGGLE_Y = 5 + 9;
// An empty place of the map for the new pin, far from every leg.
constexpr int NEW_PIN_X = 100, NEW_PIN_Y = 120;
// Inland east of the town: every cell of its two by two is land, the largest count.
constexpr int LAND_X = MAP_LEFT + 90 / 2, LAND_Y = MAP_TOP + 80 / 2;
// Far out at sea.
constexpr int SEA_X = MAP_LEFT + 120, SEA_Y = MAP_TOP + 120;
// The radar (150 x 150) opens at 0, 0; its centre pixel blinks.
constexpr int RADAR_CENTRE = 75;

TEST(CourseRadarRunTest, TheMapShowsTheIslandAndPinsEditsReachTheShardAndTheRadarFollows) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The first run finds the rolled map in the world view.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "course_world.png"));
    int mapX = 0, mapY = 0;
    ASSERT_TRUE(centreOf(world, PARCHMENT, mapX, mapY)) << "the rolled map is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    const uint16_t land = kvtest::SampleHueColour(349, 0);  // hue-table entry 348, colour 0
    std::string run = intoWorld(false);
    run += "double-click left " + point(mapX, mapY);
    run += "wait-pixel 5000 " + xy(LAND_X, LAND_Y) + " " + std::to_string(land) + "\nwait 300\nsave-frame course.ppm\n";
    // Editing: the toggle, the shard's permission, a click on an empty place.
    run += "click left " + point(TOGGLE_X, TOGGLE_Y) + "wait 800\n";
    run += "click left " + point(NEW_PIN_X, NEW_PIN_Y) + "wait 1200\nsave-frame pinned.ppm\n";
    run += "click right " + point(SEA_X, SEA_Y) + "wait 500\nsave-frame closed.ppm\n";
    // The radar, then a few steps east.
    run += "char radar\nkey Enter\nwait 2000\nsave-frame radar1.ppm\n";
    for (int i = 2; i <= 8; ++i) run += "wait 130\nsave-frame radar" + std::to_string(i) + ".ppm\n";
    const std::string east = point(kvtest::PlayPoint::EAST_X, kvtest::PlayPoint::EAST_Y);
    for (int i = 0; i < 4; ++i)
        run += "mouse-move " + east + "mouse-down right " + east + "mouse-up right " + east +
               "wait " + std::to_string(kvtest::PlayPoint::STEP_PAUSE_MS) + "\n";
    run += "wait 1200\nsave-frame radar_moved.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0) << shard.log();

    kvtest::SavedFrame course, pinned, closed, moved;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("course.ppm"), course, "course_map.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("pinned.ppm"), pinned, "course_map_pinned.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("closed.ppm"), closed, "course_map_closed.png"));
    EXPECT_EQ(course.at(LAND_X, LAND_Y), land) << "the island's land";
    EXPECT_NE(course.at(SEA_X, SEA_Y), land) << "the sea is the frame";
    for (const kvtest::SampleCourse::Pin& p : kvtest::SampleCourse::pins())
        EXPECT_EQ(course.at(MAP_LEFT + p.x, MAP_TOP + p.y - 2), PIN_RED) << p.name;
    EXPECT_EQ(pinned.at(NEW_PIN_X, NEW_PIN_Y - 2), PIN_RED) << "the new pin";
    EXPECT_NE(closed.at(LAND_X, LAND_Y), land) << "the right click closed the map";

    // The centre changes every fifth frame: eight frames 130 ms apart see it both ways, however
    // late a loaded machine presents them.
    constexpr int RADAR_FRAMES = 8;
    kvtest::SavedFrame radar[RADAR_FRAMES];
    bool white = false, own = false;
    for (int i = 0; i < RADAR_FRAMES; ++i) {
        const std::string name = "radar" + std::to_string(i + 1);
        ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file(name + ".ppm"), radar[i], ("course_" + name + ".png").c_str()));
    }
    // The radar stands at 0, 0 (the small frame, or the large one the desktop restored): the
    // pixel that turns white and back is its centre, on the square's diagonal.
    int blinkX = -1, blinkY = -1;
    for (int y = 0; y < 300 && blinkX < 0; ++y)
        for (int x = 0; x < 300 && blinkX < 0; ++x) {
            bool on = false, off = false;
            for (const kvtest::SavedFrame& f : radar) (f.at(x, y) == 0x7FFF ? on : off) = true;
            if (on && off) blinkX = x, blinkY = y;
        }
    white = own = blinkX >= 0;
    EXPECT_LE(std::abs(blinkX - blinkY), 1) << blinkX << "," << blinkY;
    EXPECT_GE(blinkX, RADAR_CENTRE - 1) << "the centre of the radar, not its corner";
    EXPECT_TRUE(white && own) << "the centre blinks";
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("radar_moved.ppm"), moved, "course_radar_moved.png"));
    int landPixels = 0, changed = 0;
    for (int y = 10; y < 140; ++y)
        for (int x = 10; x < 140; ++x) {
            const uint16_t p = radar[0].at(x, y);
            landPixels += p != MARKER && (p & 1) != 0;
            changed += moved.at(x, y) != p && !(x == RADAR_CENTRE && y == RADAR_CENTRE);
        }
    EXPECT_GT(landPixels, 5000) << "the land around the player fills the diamond";
    EXPECT_GT(changed, 100) << "a few steps on, the picture has moved";

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the rolled map opens its course map"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: the course map may be edited"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: pin 4 appended at " + std::to_string(NEW_PIN_X - MAP_LEFT) + "," +
                       std::to_string(NEW_PIN_Y - MAP_TOP)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("session 2: the course map's editing ends"), std::string::npos) << "the close's action 6";
    EXPECT_NE(log.find("session 2: the radar opens"), std::string::npos) << log;
}

}  // namespace
