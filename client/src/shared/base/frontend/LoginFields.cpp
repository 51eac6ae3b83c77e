#include "frontend/LoginFields.h"

#include <string>

#include "gumps/FontManager.h"
#include "gumps/gumps.h"

namespace {

// The least text field: its text, the mask and the active mark; Backspace and printable
// characters edit it while it has the focus.
class CLoginField : public CGump {
public:
    CLoginField(int32_t px, int32_t py, int32_t w, int32_t h, int fontNumber, int hueNumber, int maxChars,
                bool isPassword)
        : CGump(px, py, nullptr, nullptr, 1, w, h), font(fontNumber), hue(hueNumber), limit(maxChars),
          password(isPassword) {
        nameTag = "InputControl gump";
        redraw();
    }
    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    bool IsInputControl() const override { return true; }
    void HandleLButtonDown(int32_t, int32_t) override {
        if (parent) parent->HandleChildSelect(this);
    }
    void HandleKey(int32_t key) override {
        if (key == 8) {
            if (!text.empty()) text.pop_back();
        } else if (key == 9 || key == 13 || key == 27) {
            if (!parent) return;
            if (key == 9) parent->HandleTab();
            else if (key == 13) parent->HandleEnter();
            else parent->HandleEscape();
            return;
        } else if (key >= 32 && key < 256 && int(text.size()) < limit) {
            text.push_back(char(key));
        }
        redraw();
    }

    void redraw() {
        Bitmap16* picture = frame(0);
        if (!picture) {
            setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
            picture = frame(0);
        }
        if (!picture) return;
        std::fill(picture->pixels.begin(), picture->pixels.end(), uint16_t(0));
        std::string shown = password ? std::string(text.size(), '*') : text;
        if (active) shown.push_back('_');
        int w = 0, h = 0, baseline = 0;
        FontManager::CalcInfo(font, "A", &w, &h, &baseline);
        FontManager::Drawstring(2, (height - h) / 2 + baseline, font, hue, shown.c_str(), picture->data(),
                                picture->width, KVRect{0, 0, width, height});
    }

    std::string text;
    int font, hue, limit;
    bool password;
    bool active = false;
};

CLoginField* field(const CGump* g) { return const_cast<CLoginField*>(dynamic_cast<const CLoginField*>(g)); }

}  // namespace

CGump* CreateLoginField(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, int font, int hue, int maxChars,
                        bool password, int32_t tooltip) {
    auto* f = new CLoginField(x, y, w, h, font, hue, maxChars, password);
    f->tooltipNumber = tooltip;
    if (parent) f->Attach(parent);
    return f;
}

const char* LoginFieldText(const CGump* g) {
    const CLoginField* f = field(g);
    return f ? f->text.c_str() : "";
}

void SetLoginFieldText(CGump* g, const char* text) {
    if (CLoginField* f = field(g)) {
        f->text.assign(text ? text : "");
        if (int(f->text.size()) > f->limit) f->text.resize(size_t(f->limit));
        f->redraw();
    }
}

void SetLoginFieldActive(CGump* g, bool active) {
    if (CLoginField* f = field(g)) {
        f->active = active;
        f->redraw();
    }
}

bool LoginFieldActive(const CGump* g) {
    const CLoginField* f = field(g);
    return f && f->active;
}
