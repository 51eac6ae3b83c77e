// The sample installation's game view arts, drawn in code: the edge strips (gump art 2700 across,
// 2701 down), the eight pointer arrows (4500-4507; 4500 + i points at the middle of direction
// sector i - 1, sector 0 being north to north-east, 4500 itself just west of north) and the
// health bar's frame and fill (4200, 4201), all in grey levels so that hues colour them.
#pragma once

namespace kvtest {

class DataSetWriter;

struct SampleGameViewArt {
    int art;
    int width;
    int height;
};
constexpr SampleGameViewArt SAMPLE_GAME_VIEW_ARTS[] = {
    {2700, 32, 6},  {2701, 6, 32},  {4200, 40, 8},  {4201, 40, 8},  {4500, 24, 24}, {4501, 24, 24},
    {4502, 24, 24}, {4503, 24, 24}, {4504, 24, 24}, {4505, 24, 24}, {4506, 24, 24}, {4507, 24, 24},
};
constexpr int SAMPLE_ARROW_SIZE = 24;

void AddSampleGameView(DataSetWriter& data);

}  // namespace kvtest
