/*
 * Turns mouse input on the profession screen's controls into numbered notifications. Buttons and
 * row labels notify on release, not on press. A dragged thumb hands its x to its slider, the
 * slider turns that into a value and passes its index to its group, and the group adjusts two
 * other sliders before it calls its target with its own code. Sliders, groups and targets are
 * linked by plain pointers, so whatever is pointed to must still exist when a notification goes
 * out.
 */
#include "frontend/ProfessionControls.h"

#include <algorithm>
#include <memory>

#include "frontend/ProfessionGump.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "world/SkipDrawHandler.h"

namespace {

void artSize(int32_t art, int32_t& w, int32_t& h) {
    w = h = 0;
    GetGumpArtSize(art, &w, &h);
}

// Sizes the gump to w x h and gives it one empty frame of that size.
Bitmap16* sizeFrame(CGump& g, int32_t w, int32_t h) {
    g.width = std::max(w, 1);
    g.height = std::max(h, 1);
    // Rows are padded to a multiple of 8 pixels and the bitmap is as wide as the padded row: a
    // width of 105 gives a stride of 112.
    g.stride = (g.width + 7) & ~7;
    if (g.frameCount < 1) g.allocateFrames(1);
    g.setFrame(0, std::make_unique<Bitmap16>(uint16_t(g.stride), uint16_t(g.height)));
    return g.frame(0);
}

}  // namespace

// ---- The profession button ----

CProfessionButton::CProfessionButton(int32_t px, int32_t py, ProfessionGump* screen, ProfessionRecord* r)
    : CGump(px, py, nullptr, nullptr, 1, 1, 1), record(r), owner(screen) {
    nameTag = "profession button";
    RedrawFrame();
}

void CProfessionButton::RedrawFrame() {
    int32_t w = 0, h = 0;
    artSize(FRAME_ART, w, h);
    Bitmap16* face = sizeFrame(*this, w, h);
    if (!face) return;
    DrawGumpArt(CopyPixels16, FRAME_ART, 0, 0, face->data(), face->width, face->height);
    // A record's pressed picture is the art right after its normal one; the custom choice has its
    // own pair of numbers, 5504 and 5506.
    const int32_t picture = record ? record->picture + (pressed ? 1 : 0) : pressed ? CUSTOM_PRESSED_ART : CUSTOM_ART;
    DrawGumpArt(CopySpan, picture, PICTURE_X, PICTURE_Y, face->data(), face->width, face->height);
}

void CProfessionButton::HandleLButtonDown(int32_t, int32_t) {
    pressed = 1;
    RedrawFrame();
}

void CProfessionButton::HandleLButtonUp(int32_t px, int32_t py) {
    pressed = 0;
    ReleaseCaptureHandler(px, py);
    RedrawFrame();
    if (auto* screen = static_cast<ProfessionGump*>(owner.get())) screen->OnProfessionButton(this);
}

// ---- The three-state button ----

CSimpleButton::CSimpleButton() : CGump(0, 0, nullptr, nullptr, 0, 1, 1) { nameTag = "Simple button"; }

CSimpleButton::CSimpleButton(int32_t px, int32_t py, int32_t normal, int32_t hover, int32_t down, CallbackBase* t,
                             int32_t c)
    : CGump(px, py, nullptr, nullptr, 0, 1, 1), normalArt(normal), hoverArt(hover), pressedArt(down), target(t),
      code(c) {
    nameTag = "Simple button";
    int32_t w = 0, h = 0;
    // The size comes from the normal art alone, so the area that takes clicks stays the same while
    // the hover or pressed art shows.
    artSize(normal, w, h);
    width = std::max(w, 1);
    height = std::max(h, 1);
    stride = (width + 7) & ~7;
    Redraw();
}

int32_t CSimpleButton::CurrentArt() const { return pressed ? pressedArt : hovered ? hoverArt : normalArt; }

// The button has no pixels of its own: the base drawing shows the art of its art number.
void CSimpleButton::Redraw() { artId = CurrentArt(); }

void CSimpleButton::HandleLButtonDown(int32_t, int32_t) {
    pressed = 1;
    Redraw();
}

void CSimpleButton::HandleLButtonUp(int32_t px, int32_t py) {
    pressed = 0;
    ReleaseCaptureHandler(px, py);
    Redraw();
    if (target) target->Invoke(code);
}

void CSimpleButton::HandleMouseMove(int32_t, int32_t) {
    hovered = 1;
    Redraw();
}

void CSimpleButton::HandleMouseMoveAway() {
    hovered = 0;
    Redraw();
}

// ---- The slider and its thumb ----

CSliderGump::CSliderGump(int32_t px, int32_t py, int32_t low, int32_t high, int32_t start, SliderGroup* g,
                         int32_t i)
    : CGump(px, py, nullptr, nullptr, 1, 1, 1), minimum(low), maximum(std::max(high, low)), group(g), index(i) {
    // The initialiser has already raised a high limit that lies below the low one, because
    // std::clamp needs its limits in order.
    nameTag = "slidergump";
    int32_t lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
    artSize(LEFT_ART, lw, lh);
    artSize(MIDDLE_ART, mw, mh);
    artSize(RIGHT_ART, rw, rh);
    if (Bitmap16* face = sizeFrame(*this, lw + 3 * mw + rw, mh)) {
        DrawGumpArt(CopyPixels16, LEFT_ART, 0, 0, face->data(), face->width, face->height);
        for (int32_t k = 0; k < 3; ++k)
            DrawGumpArt(CopyPixels16, MIDDLE_ART, lw + k * mw, 0, face->data(), face->width, face->height);
        DrawGumpArt(CopyPixels16, RIGHT_ART, lw + 3 * mw, 0, face->data(), face->width, face->height);
    }
    thumb = new CSliderThumbGump(this);
    thumb->Attach(this);
    // The value goes first because MoveThumb places the thumb from it; the group is not told of a
    // start value.
    SetValue(start);
    MoveThumb();
}

int32_t CSliderGump::ValueAt(int32_t thumbX) const {
    // The division rounds down: over 10 to 45, x 48 gives 10 + 48 * 35 / 96 = 27.
    const int32_t v = minimum + thumbX * (maximum - minimum) / TRAVEL;
    return std::clamp(v, minimum, maximum);
}

int32_t CSliderGump::ThumbXOf(int32_t v) const {
    const int32_t range = maximum - minimum;
    // A slider with a single possible value keeps its thumb at the left end and avoids a division
    // by zero.
    if (range <= 0) return 0;
    const int32_t steps = std::clamp(v, minimum, maximum) - minimum;
    // Rounds up so that ValueAt gives the same value back. Over 10 to 45, value 27 is 17 steps and
    // gives x 47, which reads as 27; rounding down would give 46, which reads as 26.
    return (steps * TRAVEL + range - 1) / range;
}

void CSliderGump::SetValue(int32_t v) { value = std::clamp(v, minimum, maximum); }

void CSliderGump::MoveThumb() {
    if (thumb) thumb->x = std::min(ThumbXOf(value), std::max(width - 5, 0));
}

void CSliderGump::Invoke(int32_t thumbX) {
    // The value is stored before the group runs, since Rebalance adds up the stored values.
    value = ValueAt(thumbX);
    if (group) group->Invoke(index);
}

void CSliderGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    // The slider's own frame goes first so that the thumb is drawn over it.
    CGump::Draw(dirty);
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

CSliderThumbGump::CSliderThumbGump(CSliderGump* owner) : CGump(0, 0, nullptr, nullptr, 1, 1, 1), slider(owner) {
    nameTag = "slidergump";
    int32_t w = 0, h = 0;
    artSize(CSliderGump::THUMB_ART, w, h);
    if (Bitmap16* face = sizeFrame(*this, w, h))
        DrawGumpArt(CopyPixels16, CSliderGump::THUMB_ART, 0, 0, face->data(), face->width, face->height);
}

void CSliderThumbGump::HandleLButtonDown(int32_t px, int32_t py) {
    dragging = 1;
    grabX = px;
    grabY = py;
    MouseManager::SetCapture(this);
}

void CSliderThumbGump::HandleLButtonUp(int32_t px, int32_t py) {
    dragging = 0;
    ReleaseCaptureHandler(px, py);
    if (Bitmap16* face = frame(0))
        DrawGumpArt(CopyPixels16, CSliderGump::THUMB_ART, 0, 0, face->data(), face->width, face->height);
}

void CSliderThumbGump::HandleMouseDrag(int32_t px, int32_t) {
    if (!dragging || !slider) return;
    // Keeps the grabbed pixel under the pointer: a thumb at 40 grabbed at 3 and dragged to 8 moves
    // to 45.
    const int32_t nx = std::clamp(px + x - grabX, 0, std::max(slider->width - 5, 0));
    if (nx == x) return;
    x = nx;
    slider->Invoke(nx);
}

// ---- The slider group ----

SliderGroup::SliderGroup(int32_t t, int32_t minimum, int32_t c, CallbackBase* to)
    : total(t), minimumTotal(minimum), code(c), target(to) {}

int32_t SliderGroup::Sum() const {
    int32_t sum = 0;
    for (const CSliderGump* s : sliders) sum += s->value;
    return sum;
}

void SliderGroup::Invoke(int32_t sliderIndex) {
    // Takes the first slider with this index, so the indices within one group must differ.
    for (CSliderGump* s : sliders)
        if (s->index == sliderIndex) {
            Rebalance(*s);
            break;
        }
    // The target is called after the rebalance and so reads settled values; lastChanged still
    // holds the earlier index during the call.
    if (target) target->Invoke(code);
    lastChanged = sliderIndex;
}

void SliderGroup::Rebalance(CSliderGump& changed) {
    CSliderGump* others[2] = {};
    int n = 0;
    for (CSliderGump* s : sliders)
        if (s != &changed && n < 2) others[n++] = s;
    // Needs two other sliders to share the difference. A slider beyond the third would count in
    // the sum but would not be adjusted.
    if (n < 2) return;
    CSliderGump& p = *others[0];
    CSliderGump& q = *others[1];
    // The changed slider's limits serve for the other two as well, which is why a group's sliders
    // must have one range.
    const int32_t low = changed.minimum, high = changed.maximum;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t diff = Sum() - total;
        if (diff == 0) continue;
        // An odd difference leaves the larger part to the second slider: 5 splits into 2 and 3.
        int32_t half = diff / 2;
        int32_t rest = diff - half;
        if (p.value - half < low) {
            rest += half - (p.value - low);
            half = p.value - low;
        }
        // What the second slider cannot give up falls to the first. Over 10 to 45 with a total of
        // 65, raising 44 to 45 beside 11 and 10 gives half 0 and rest 1; the 10 cannot drop, so
        // the 11 does.
        if (q.value - rest < low) {
            half += rest - (q.value - low);
            rest = q.value - low;
        }
        if (p.value - half > high) {
            const int32_t over = p.value - half - high;
            rest += over;
            half -= over;
        }
        if (q.value - rest > high) {
            const int32_t over = q.value - rest - high;
            rest += over;
            half -= over;
        }
        p.SetValue(p.value - half);
        q.SetValue(q.value - rest);
        p.MoveThumb();
        q.MoveThumb();
    }
    int32_t shortfall = minimumTotal - Sum();
    for (CSliderGump* s : {&p, &q}) {
        if (shortfall <= 0) break;
        const int32_t give = std::min(shortfall, s->maximum - s->value);
        s->value += give;
        shortfall -= give;
    }
    // Includes the changed slider, so a dragged thumb settles on the least x of its value.
    for (CSliderGump* s : sliders) s->MoveThumb();
}

// ---- The skill list ----

CSkillChoiceListGump::CSkillChoiceListGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t art,
                                           CallbackBase* to)
    : target(to) {
    nameTag = "scrollchoice gump";
    x = px;
    y = py;
    artId = art;
    font = TEXT_FONT;
    sizeFrame(*this, w, h);
    // Leaves room for the scroll bar: a 224 wide, 214 high list has its text from (20, 10) to
    // (204, 189) and the bar at 205.
    list = {20, 10, w - 20, h - 25};
    scrollBarX = w - 19;
    trackTop = 0;
    trackBottom = h - 21;
    thumb = new CThumbGump(w - 20, 21, 1, h - 21, this, 254);
    thumb->Attach(this);
    auto* up = new CButtonGump(w - 20, 0, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, 250, 251, 0);
    up->hoverArt = 250;
    up->Attach(this);
    auto* down = new CButtonGump(w - 20, h - 21, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, 252,
                                 253, 0);
    down->hoverArt = 252;
    down->Attach(this);
    RedrawList();
}

void CSkillChoiceListGump::ChooseAt(int32_t px, int32_t py) {
    if (px < list.left || px > list.right || py < list.top || py > list.bottom) return;
    int w = 0, lineHeight = 0, baseline = 0;
    // One line's height turns the click into a row. With lines of 18, a click at y 50 is row 2 of
    // those in view, or entry 7 when entry 5 is the first visible.
    FontManager::CalcInfo(TEXT_FONT, "Aq", &w, &lineHeight, &baseline);
    if (lineHeight <= 0) return;
    const int32_t row = (py - list.top) / lineHeight + firstVisible;
    if (row < 0 || row >= entries.count) return;
    visible = 0;
    // Stored before the notification because the target reads the chosen row from here.
    chosenRow = row;
    if (target) target->Invoke(CHOICE_CODE);
}

// ---- The skill row label ----

CSkillRowLabel::CSkillRowLabel(int32_t px, int32_t py, CGump* parent, CallbackBase* to, int32_t c)
    : CFramedInputControlGump(px, py, parent, 105, 25, 0, 30, 1, 902, 0, 0, 0), target(to), code(c) {}

void CSkillRowLabel::HandleLButtonUp(int32_t px, int32_t py) {
    ReleaseCaptureHandler(px, py);
    if (target) target->Invoke(code);
}
