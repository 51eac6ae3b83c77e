// The skills window's arts in the sample installation: its buttons, arrows, thumb, rules,
// headings, the minimised look and the group box's frame, field and buttons, drawn in code.
// Arts another sample file already draws are left as they are.
#pragma once

namespace kvtest {

class DataSetWriter;

void AddSampleSkillWindowArt(DataSetWriter& data);

}  // namespace kvtest
