// The HTML text engine. Not built yet: freeing its string table notes the call.
#pragma once

void FreeHTMLStringTable();
