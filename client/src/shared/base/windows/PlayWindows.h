// The windows of play that the gump manager and the server's packets open, and the pointer
// arrow: one include for the headers of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/Journal.h"  // the journal window (gump 7)
#include "gumps/gumps.h"
#include "windows/CourseGump.h"   // the course map
#include "windows/OptionsGump.h"  // the options window (gump 5000)
#include "windows/BookGump.h"     // the book window
#include "windows/PaperdollGump.h"  // the paperdoll (gump 10)
#include "windows/BulletinBoard.h"  // bulletin boards and their messages
#include "windows/ContainerGump.h"  // container windows
#include "windows/DragGump.h"       // the held item
#include "windows/GenericGump.h"  // the server-described window
#include "windows/Pickers.h"      // the pickers and the text query
#include "windows/PointerGump.h"  // the pointer arrow
#include "windows/RadarGump.h"    // the radar
#include "windows/ShopGump.h"     // the vendor windows
#include "windows/StatusGump.h"   // the status bars and the stack gump
#include "windows/TipsGump.h"     // the tips and notices window
#include "windows/TradeGump.h"    // the secure trade window
#include "windows/UnicodeTextGump.h"  // the pop-up help

// Asks the server for the player's own paperdoll: the use request with the player's serial and
// bit 31 set.
void RequestOwnPaperdoll();
