#include "gumps/ToolTip.h"

#include <algorithm>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "gumps/Bitmap16.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"
#include "windows/BarkGump.h"
#include "world/GraphicManager.h"
#include "world/PixelLanes.h"

namespace {

// The tooltip sections in the order they are tried, each with the first number it takes (its
// string 0).
struct TipSection {
    const char* name;
    int32_t first;
};
constexpr TipSection kSections[] = {
    {"gt_5400", 5400}, {"gt_5000", 5000}, {"gt_4000", 4000}, {"gt_2400", 2400},   {"gt_2310", 2310},
    {"gt_2000", 2000}, {"gt_1010", 1010}, {"gt_0000", 0},    {"tooltips", 100000},
};
constexpr size_t kSectionCount = sizeof kSections / sizeof kSections[0];

struct TipState {
    GumpRef lastHovered;
    uint32_t hoverStart = 0;
    // The sections were looked for, and which were found. Found ones are taken from the language
    // cache at each lookup, so a cache emptied meanwhile never leaves a stale section here.
    bool sectionsLooked = false;
    bool present[kSectionCount] = {};
    // The frame art was found wrong: reported once, tooltips stay off.
    bool artWrong = false;
};

TipState& tips() {
    static TipState s;
    return s;
}

LanguageSection* section(size_t i) {
    return LanguageManager::loadSection(kSections[i].name, LanguageManager::getUserLanguageCode(), kSections[i].name,
                                        false, false, false);
}

}  // namespace

// ---- The box ----

ToolTipGump::ToolTipGump(int32_t atX, int32_t atY, const char16_t* text) {
    x = atX;
    y = atY;
    currentFrame = 0;
    allocateFrames(1);
    const int slot = UnicodeGetFont();
    UnicodeSetFont(ToolTipFontSlot);
    LayoutText(text);
    BuildFrame();
    DrawText(text, textX, textY, textBoxWidth, textBoxHeight);
    UnicodeSetFont(slot);
    Attach(nullptr);
}

ToolTipGump::~ToolTipGump() { allocateFrames(0); }

bool ToolTipGump::CheckArt() {
    for (const FramePiece& p : FRAME_PIECES) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(p.art, &w, &h);
        if (w != p.width || h != p.height) return false;
    }
    return true;
}

void ToolTipGump::LayoutText(const char16_t* text) {
    // The widest word, measured from every position (so word tails count too).
    int w = 0;
    for (const char16_t* p = text; *p; ++p) w = std::max(w, UnicodeWordWidth(p));
    int wrappedWidth = 0, wrappedHeight = 0, baseline = 0;
    for (;;) {
        UnicodeCalcWrappedInfo(text, w, &wrappedWidth, &wrappedHeight, &baseline);
        if (wrappedHeight <= 0 || w / wrappedHeight >= 2) break;
        w += 16;
    }
    textBoxWidth = wrappedWidth + 2;
    textBoxHeight = wrappedHeight + 2;
    width = textBoxWidth + 8;
    height = textBoxHeight + 8;
    textMarginX = textMarginY = textX = textY = 4;
}

void ToolTipGump::BuildFrame() {
    stride = width;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    uint16_t* px = bitmap->data();
    const int32_t W = width, H = height, tw = textBoxWidth, th = textBoxHeight;
    // The centre, tiled and cut to the text box.
    const KVRect box{4, 4, 4 + tw, 4 + th};
    for (int32_t j = 0; j * 240 < th; ++j)
        for (int32_t i = 0; i * 240 < tw; ++i)
            DrawGumpArtClipped(CopySpan, 3004, box, 4 + i * 240, 4 + j * 240, px, W, H);
    // The edges, then the corners over their ends.
    for (int32_t k = 0; k * 245 < tw; ++k) {
        DrawGumpArt(CopySpan, 3001, 4 + k * 245, 0, px, W, H);
        DrawGumpArt(CopySpan, 3007, 4 + k * 245, 4 + th, px, W, H);
    }
    for (int32_t k = 0; k * 244 < th; ++k) {
        DrawGumpArt(CopySpan, 3003, 0, 4 + k * 244, px, W, H);
        DrawGumpArt(CopySpan, 3005, 4 + tw, 4 + k * 244, px, W, H);
    }
    DrawGumpArt(CopySpan, 3000, 0, 0, px, W, H);
    DrawGumpArt(CopySpan, 3002, 4 + tw, 0, px, W, H);
    DrawGumpArt(CopySpan, 3006, 0, 4 + th, px, W, H);
    DrawGumpArt(CopySpan, 3008, 4 + tw, 4 + th, px, W, H);
    setFrame(0, std::move(bitmap));
}

void ToolTipGump::DrawText(const char16_t* text, int32_t atX, int32_t atY, int32_t boxWidth, int32_t boxHeight) {
    Bitmap16* frame0 = frame(0);
    if (!frame0 || boxWidth <= 0 || boxHeight <= 0) return;
    // The text is drawn in the slot it was measured in, with no bold, italic or underline.
    const int slot = UnicodeGetFont();
    UnicodePushStyle(0);
    UnicodeSetFont(slot);
    std::vector<uint16_t> scratch(size_t(boxWidth) * size_t(boxHeight), 0);
    UnicodeDrawWrapped(scratch.data(), boxWidth - 2, boxWidth, text, 1, 1,
                       uint16_t(Option(ColorOption::ToolTipTextColor)), KVRect{1, 1, boxWidth - 1, boxHeight - 1},
                       false);
    OutlineGlyphs(scratch.data(), boxWidth, boxHeight, 1);
    // Over the frame without the 0 pixels, widened to 5-6-5 when the display takes it: eight
    // pixels at a time, then a plain tail.
    const bool widen = GraphicManager::getUse565();
    for (int32_t r = 0; r < boxHeight && atY + r < frame0->height; ++r) {
        uint16_t* dst = frame0->data() + size_t(atY + r) * frame0->width + size_t(atX);
        const uint16_t* src = scratch.data() + size_t(r) * size_t(boxWidth);
        const int32_t n = std::min(boxWidth, int32_t(frame0->width) - atX);
        int32_t c = 0;
        for (; c + PIXEL_LANES <= n; c += PIXEL_LANES) {
            const PixelLanes s = LoadLanes(src + c);
            const PixelLanes ink = widen ? PixelLanes(((s & 0x7FE0) << 1) | (s & 0x001F)) : s;
            StoreLanes(dst + c, SelectLanes(ZeroLanes(s), LoadLanes(dst + c), ink));
        }
        for (; c < n; ++c)
            if (src[c]) dst[c] = widen ? GraphicManager::Widen565(src[c]) : src[c];
    }
    UnicodePopStyle();
    UnicodeSetFont(slot);
}

// ---- The texts ----

namespace CGumpManager {

const CUnicodeString* GetTooltipText(int32_t number) {
    if (number < 0) return nullptr;
    TipState& s = tips();
    if (!s.sectionsLooked) {
        s.sectionsLooked = true;
        for (size_t i = 0; i < kSectionCount; ++i) s.present[i] = section(i) != nullptr;
    }
    for (size_t i = 0; i < kSectionCount; ++i) {
        if (!s.present[i] || number < kSections[i].first) continue;
        const LanguageSection* found = section(i);
        if (!found || number - kSections[i].first >= found->getCount()) continue;
        return found->getStr(number - kSections[i].first, false);
    }
    return nullptr;
}

}  // namespace CGumpManager

// ---- The step of the drawing pass ----

namespace ToolTip {

CGump* Step() {
    TipState& s = tips();
    if (s.artWrong) return nullptr;
    int px = 0, py = 0;
    MouseManager::GetCursorPos(px, py);
    int32_t cursorWidth = 0, cursorHeight = 0;
    MouseManager::GetCursorImageSize(cursorWidth, cursorHeight);
    CGump* g = CGumpManager::GetGumpAt(px, py, nullptr, 0);
    if (!g) return nullptr;
    const int32_t number = g->GetTooltipNumber(px, py);
    const uint32_t now = kvp::backend().clock().tickCount();
    if (!s.lastHovered.is(g)) {
        s.lastHovered = GumpRef(g);
        s.hoverStart = now;
        return nullptr;
    }
    if (number == -1 || now - s.hoverStart <= uint32_t(std::max(Option(IntOption::ToolTipPreDelay), 0)))
        return nullptr;
    const CUnicodeString* text = CGumpManager::GetTooltipText(number);
    if (!text || text->GetLength() == 0) return nullptr;
    // Frame arts of other sizes (a patch can make them) would be drawn out of place: the fault
    // is reported once and tooltips stay off; the program goes on.
    if (!ToolTipGump::CheckArt()) {
        KVReport::error("ToolTipGump::ToolTipGump: Gump Tooltip art is wrong size! Tooltips are off.\n");
        s.artWrong = true;
        return nullptr;
    }
    auto* tip = new ToolTipGump(0, 0, text->GetAt(0));
    const int32_t tx = px > 320 ? px - tip->width : (cursorWidth <= 250 ? px + cursorWidth : px);
    const int32_t ty = py > 240 ? py - tip->height : py;
    if (tx >= GraphicManager::screenWidth || ty >= GraphicManager::screenHeight) {
        tip->Close();
        return nullptr;
    }
    tip->x = tx;
    tip->y = ty;
    CGumpManager::tooltipGump = GumpRef(tip);
    return tip;
}

CGump* LastHovered() { return tips().lastHovered.get(); }
uint32_t HoverStart() { return tips().hoverStart; }

void Reset() { tips() = TipState{}; }

}  // namespace ToolTip
