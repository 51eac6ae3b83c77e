#include "frontend/CharCreationGump.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "frontend/ProfessionGump.h"

void ShowCharCreation() {
    CallRecord::note("ShowCharCreation");
    KVReport::warning("CharCreation: the appearance screen is not built yet; the profession screen stays.\n");
    if (CGump* screen = ProfessionScreen.get()) screen->visible = 1;
}
