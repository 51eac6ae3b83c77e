// The sample installation's window backgrounds, drawn in code: the paperdoll (gump art 10), the
// options window's face and its tab strip (5000, 5001) and the two radar frames (5010 small,
// 5011 large), written into "gumpidx.mul" and "gumpart.mul".
#pragma once

namespace kvtest {

class DataSetWriter;

// The sizes of the arts it adds.
struct SampleGumpSize {
    int art;
    int width;
    int height;
};
constexpr SampleGumpSize SAMPLE_GUMPS[] = {
    {10, 262, 324}, {5000, 500, 400}, {5001, 500, 40}, {5010, 150, 150}, {5011, 250, 250},
};

void AddSampleGumps(DataSetWriter& data);

}  // namespace kvtest
