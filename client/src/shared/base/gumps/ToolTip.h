// The tooltip step of the drawing pass. Not built yet: it notes its call (CallRecord) and makes
// no tooltip.
#pragma once

class CGump;

namespace ToolTip {

// Runs once per piece of the drawing pass while "UseToolTips" is on; returns the tooltip gump
// it linked at the front of the top-level list for this piece, or null.
CGump* Step();

}  // namespace ToolTip
