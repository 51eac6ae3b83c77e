#include "gumps/ToolTip.h"

#include "app/CallRecord.h"

namespace ToolTip {

CGump* Step() {
    CallRecord::note("ToolTip::Step");
    return nullptr;
}

}  // namespace ToolTip
