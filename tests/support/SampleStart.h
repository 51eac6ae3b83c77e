// Where a character of the sample world starts: on the main street of the town. The sample
// installation's map, the test shard and the end-to-end tests all read it from here.
#pragma once

namespace kvtest {

namespace SampleStart {
constexpr int X = 76;
constexpr int Y = 78;
constexpr int Z = 0;
}  // namespace SampleStart

}  // namespace kvtest
