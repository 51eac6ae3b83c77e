// The sample installation's text field arts, drawn in code: the login field (2443) and its
// focused form (2444), the wide and the narrow selector field (2445, 2446), and the edit list's
// row rule (5031), whose height + 1 is the pitch rows move by.
#pragma once

#include "support/SampleControls.h"

namespace kvtest {

class DataSetWriter;

constexpr SampleControlSize SAMPLE_FIELDS[] = {
    {2443, 200, 22}, {2444, 200, 22}, {2445, 140, 22}, {2446, 100, 22}, {5031, 136, 16},
};

void AddSampleFields(DataSetWriter& data);

}  // namespace kvtest
