#include "frontend/LoginFields.h"

#include "gumps/InputControls.h"

namespace {

CInputControlGump* field(const CGump* g) {
    return const_cast<CInputControlGump*>(dynamic_cast<const CInputControlGump*>(g));
}

}  // namespace

CGump* CreateLoginField(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, int font, int hue, int maxChars,
                        bool password, int32_t tooltip) {
    auto* f = new CInputControlGump(CInputControlGump::Sized{}, x, y, parent, w, h, CInputControlGump::MODE_TEXT,
                                    maxChars, font, hue, 1, 0, 0);
    f->password = password ? 1 : 0;
    f->tooltipNumber = tooltip;
    f->Redraw();
    if (parent) f->Attach(parent);
    return f;
}

const char* LoginFieldText(const CGump* g) {
    const CInputControlGump* f = field(g);
    return f ? f->GetText() : "";
}

void SetLoginFieldText(CGump* g, const char* text) {
    if (CInputControlGump* f = field(g)) {
        f->SetText(text ? text : "");
        f->Redraw();
    }
}

void SetLoginFieldActive(CGump* g, bool active) {
    if (CInputControlGump* f = field(g)) {
        f->highlighted = active ? 1 : 0;
        f->Redraw();
    }
}

bool LoginFieldActive(const CGump* g) {
    const CInputControlGump* f = field(g);
    return f && f->highlighted != 0;
}
