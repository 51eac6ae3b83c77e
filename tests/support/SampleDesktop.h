// The sample installation's desktop: the new-player desktop file "desktop.nwb" (paperdoll,
// status bar, journal, a container and the radar) and the backpack window's art.
#pragma once

#include <cstdint>
#include <string>

namespace kvtest {

class DataSetWriter;

// Where the new-player desktop puts its windows (top-left corners, before the client moves the
// radar, the status bar and the backpack's window beside the game view).
namespace SampleDesktop {
constexpr int32_t PAPERDOLL_X = 400, PAPERDOLL_Y = 10;
constexpr int32_t STATUS_X = 20, STATUS_Y = 300;
constexpr int32_t JOURNAL_X = 10, JOURNAL_Y = 380;
constexpr int32_t CONTAINER_X = 420, CONTAINER_Y = 200;
constexpr int32_t RADAR_X = 440, RADAR_Y = 300;
// The backpack window's art (the play shard opens the backpack with it) and its size.
constexpr uint16_t BACKPACK_GUMP = 0x3C;
constexpr int BACKPACK_GUMP_WIDTH = 200, BACKPACK_GUMP_HEIGHT = 190;
constexpr uint16_t BACKPACK_GUMP_FACE = 0x2D0A;
}  // namespace SampleDesktop

// The bytes of "desktop.nwb".
std::string SampleNewPlayerDesktop();
// Writes "desktop.nwb" into the installation folder.
bool WriteSampleDesktop(const std::string& folder);
// The backpack window's art.
void AddSampleDesktopArt(DataSetWriter& data);

}  // namespace kvtest
