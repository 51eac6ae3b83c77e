/*
 * Lays out a framed text box with a scroll bar and keeps the two in step through callbacks. The
 * box reports its scrolling to OnTextScrolled, which moves the bar, and the bar reports back
 * through OnScrollBarMoved and OnScrollBarStep. Dragging stores the position in a global that the
 * next popup reads. A separate step, guarded by a flag, decides from the language whether popups
 * are enabled.
 */
#include "windows/UnicodeTextGump.h"

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "src/LanguageManager.h"
#include "windows/ScrollBarFraction.h"


HelpPopupPlace HelpPopupPosition;

namespace {

bool g_languageFlagDone = false;

// Sets the text box's popup text mode for the scope.
class PopupTextMode {
public:
    // The mode is a global, so the earlier value is kept and put back on leaving the scope, even
    // from nested scopes.
    PopupTextMode() : m_before(ChatTextPopupMode) { ChatTextPopupMode = true; }
    ~PopupTextMode() { ChatTextPopupMode = m_before; }
    PopupTextMode(const PopupTextMode&) = delete;
    PopupTextMode& operator=(const PopupTextMode&) = delete;

private:
    bool m_before;
};

// Folds only A to Z. Both strings must end together, so "eng" does not match "english".
bool sameWithoutCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

}  // namespace

CUnicodeTextGump::CUnicodeTextGump(uint32_t objectSerial, int32_t px, int32_t py, int32_t w, int32_t h,
                                   const std::u16string& helpText)
    : serial(objectSerial), text(helpText) {
    // The parts attach themselves to the popup as they are made.
    nameTag = "unicode text gump";
    x = HelpPopupPosition.remembered ? HelpPopupPosition.x : px;
    y = HelpPopupPosition.remembered ? HelpPopupPosition.y : py;
    width = w;
    height = h;
    const int32_t h2700 = GumpArtHeight(HORIZONTAL_BORDER_ART), w2701 = GumpArtWidth(VERTICAL_BORDER_ART);
    const int32_t w252 = GumpArtWidth(ChatScrollBar::DOWN_ART);
    auto border = [this](int vertical, int art, int32_t bx, int32_t by, int32_t length) {
        auto* b = new ChatBorder(this);
        b->SetLayout(vertical, art, bx, by, length);
    };
    border(0, HORIZONTAL_BORDER_ART, 0, 0, w);
    border(0, HORIZONTAL_BORDER_ART, 0, h - h2700, w);
    border(1, VERTICAL_BORDER_ART, 0, h2700, h - 2 * h2700);
    border(1, VERTICAL_BORDER_ART, w - w2701, h2700, h - 2 * h2700);
    // The bar is made before the text box because OnTextScrolled hands it on.
    scrollBar = new ChatScrollBar(this);
    scrollBar->SetBounds(w2701, h2700, h - 2 * h2700);
    textBox = new ChatTextBox(this, 1, 0, 1, 0, 0);
    // The box fills what the borders and the bar leave. With a border 10 wide, a bar 15 wide and w
    // 300, it starts at 25 and is 265 wide.
    textBox->SetBounds(w2701 + w252, h2700, w - 2 * w2701 - w252, h - 2 * h2700);
    {
        PopupTextMode mode;
        textBox->AddLine(text.c_str(), PopupHelp.textColor, PopupHelp.textColor, -1, -1, nullptr);
    }
    // Shows the text from its beginning, wherever adding the line left the scroll position.
    textBox->SetScrollPos(0);
}

CUnicodeTextGump::~CUnicodeTextGump() = default;

void CUnicodeTextGump::Draw(const KVRect& dirty) {
    // Goes from the last child to the first, so the first child is painted last and lies on top.
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

void CUnicodeTextGump::HandleLButtonDown(int32_t px, int32_t py) {
    moving = 1;
    grabX = px;
    grabY = py;
}

void CUnicodeTextGump::HandleLButtonUp(int32_t, int32_t) {
    moving = 0;
    MouseManager::ReleaseCapture(this);
}

void CUnicodeTextGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!moving) return;
    MoveBy(px - grabX, py - grabY, 1);
    // Set only by an actual drag; a popup that was not moved leaves the next one to its given
    // position.
    HelpPopupPosition.remembered = true;
    HelpPopupPosition.x = x;
    HelpPopupPosition.y = y;
}

void CUnicodeTextGump::OnTextScrolled(int32_t position, int32_t total, int32_t) {
    SetScrollBarFraction(scrollBar, position, total);
}

void CUnicodeTextGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    PopupTextMode mode;
    if (textBox) textBox->SetScrollFraction(position, range);
}

void CUnicodeTextGump::OnScrollBarStep(int32_t direction, CGump*) {
    PopupTextMode mode;
    if (textBox) textBox->ScrollLine(direction);
}

// The language tables are started even when the configuration has already decided about popups,
// because that test comes after the start. A null language name is compared as an empty string and
// so enables them.
void InitLanguageFlag() {
    CallRecord::note("InitLanguageFlag");
    if (g_languageFlagDone) return;
    g_languageFlagDone = true;
    if (!LanguageManager::isStarted()) LanguageManager::startup();
    if (PopupHelp.configured) return;
    const char* language = LanguageManager::getLanguageName();
    PopupHelp.enabled = !sameWithoutCase(language ? language : "", "english");
}

void SetLanguageFlagDone(bool done) { g_languageFlagDone = done; }
