#include "gumps/HTMLDocument.h"

#include "app/CallRecord.h"

void FreeHTMLStringTable() { CallRecord::note("FreeHTMLStringTable"); }
