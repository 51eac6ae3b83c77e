/*
 * Builds the appearance screen and keeps the chosen gender, styles and hues as plain fields from
 * which the preview is redrawn. Child controls report back through HandleChildClick and
 * HandleChildPopup; a pick changes the matching field, and RedrawPreview then repaints frame 0 and
 * refreshes the two choosers. Panels open hue pickers, choosers open drop-down lists, and both
 * share the index constants of the class, so the tables here must keep that order.
 * CharCreationScreen refers to the open screen; moving to the map or back to the profession screen
 * hides it without closing it, which keeps the choices.
 */
#include "frontend/CharCreationGump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CallRecord.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ProfessionGump.h"
#include "frontend/VeldMapGump.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/HueGumps.h"
#include "gumps/InputControls.h"
#include "gumps/ListControls.h"
#include "gumps/mouse.h"
#include "world/SkipDrawHandler.h"

GumpRef CharCreationScreen;

namespace Appearance {

// The row number is the style index used by hairIndex and by the drop-down list. Buns must stay
// last: the male list offers the first MALE_HAIR_COUNT (10) rows, 0 to 9, which leaves out row 10.
const Style HAIR[HAIR_COUNT] = {
    {"NONE", 0, 0},           {"Short", 0x203B, 0x203B},   {"Long", 0x203C, 0x203C},
    {"Pony Tail", 0x203D, 0x203D}, {"Mohawk", 0x2044, 0x2044}, {"Pageboy", 0x2045, 0x2045},
    {"Topknot", 0x204A, 0x204A}, {"Curly", 0x2047, 0x2047},  {"Receding", 0x2048, 0x2048},
    {"2 Tails", 0x2049, 0x2049}, {"Buns", 0, 0x2046},
};

// Row numbers are what facialIndex holds. Picks read the male column, so a row whose two ids
// differed would take the male one.
const Style FACIAL_HAIR[FACIAL_COUNT] = {
    {"NONE", 0, 0},
    {"Goatee", 0x2040, 0x2040},
    {"Long beard", 0x203E, 0x203E},
    {"Short beard", 0x203F, 0x203F},
    {"Moustache", 0x2041, 0x2041},
    {"Short beard/moustache", 0x204B, 0x204B},
    {"Long beard/moustache", 0x204C, 0x204C},
    {"Vandyke", 0x204D, 0x204D},
};

int32_t HairArt(uint16_t item, bool isFemale) {
    struct Row {
        uint16_t item;
        int32_t male, female;
    };
    // Item 0x203C gives 1876 on a male figure and 1842 on a female one. Item 0x2046 has one art
    // for both, as the male column of the style table never yields it.
    static constexpr Row rows[] = {
        {0x203B, 1875, 1847}, {0x203C, 1876, 1842}, {0x203D, 1879, 1845}, {0x2044, 1877, 1843},
        {0x2045, 1871, 1844}, {0x2046, 1841, 1841}, {0x2047, 1873, 1839}, {0x2048, 1880, 1846},
        {0x2049, 1870, 1836}, {0x204A, 1874, 1840},
    };
    for (const Row& r : rows)
        if (r.item == item) return isFemale ? r.female : r.male;
    // Item 0, the NONE style, ends here too, and drawFigurePart skips art 0, so a bald figure
    // needs no special case.
    return 0;
}

int32_t FacialHairArt(uint16_t item) {
    struct Row {
        uint16_t item;
        int32_t art;
    };
    static constexpr Row rows[] = {{0x203E, 1883}, {0x203F, 1885}, {0x2040, 1881}, {0x2041, 1884},
                                   {0x204B, 1886}, {0x204C, 1882}, {0x204D, 1887}};
    for (const Row& r : rows)
        if (r.item == item) return r.art;
    return 0;
}

}  // namespace Appearance

namespace {

constexpr int32_t PICKER_X = 489, PICKER_Y = 138, PICKER_W = 125, PICKER_H = 280, PICKER_ART = 3604;
constexpr int32_t PANEL_X = 490, PANEL_W = 130, PANEL_H = 40, PANEL_ART = 3500;
constexpr int32_t CHOOSER_CHARS = 40, CHOOSER_W = 121, CHOOSER_H = 24, FIELD_HUE = 902, LABEL_HUE = 1153;
constexpr int32_t LIST_ART = 3000, LIST_FONT = 1, LIST_W = 130, FACIAL_LIST_W = 170, LIST_H = 30;
constexpr const char* kTooShort = "Your character name is too short.";
constexpr const char* kUnacceptable = "Unacceptable name.";

struct PanelRow {
    const char* text;
    int32_t y, tooltip;
};
// Rows stand in the order of the PANEL_ constants, since the constructor uses the loop index as
// both row and panel number. Pants and skirt share y 230 because one of them is hidden at any
// time.
constexpr PanelRow kPanels[CCharCreationGump::PANEL_COUNT] = {
    {"Skin Tone", 140, 100039},  {"Shirt Color", 185, 100040}, {"Pants Color", 230, 100041},
    {"Skirt Color", 230, 100042}, {"Hair Color", 275, 100035}, {"Facial Hair Color", 320, 100037},
};
// The picker each panel opens.
constexpr int32_t kPanelPicker[CCharCreationGump::PANEL_COUNT] = {
    CCharCreationGump::SKIN, CCharCreationGump::SHIRT, CCharCreationGump::PANTS,
    CCharCreationGump::PANTS, CCharCreationGump::HAIR, CCharCreationGump::FACIAL};
// The pickers' modes are their numbers; their tooltips and random starts.
constexpr int32_t kPickerTooltip[5] = {100039, 100035, 100037, 100040, 100041};
// Indexed by picker number (skin, hair, facial, shirt, pants), not by panel number. Each value
// lies 14 below the top of its panel: the hair panel starts at 275, so its swatch is at 289.
constexpr int32_t kSwatchY[5] = {154, 289, 334, 199, 244};

// Clips the rectangle to the bitmap before writing, so one partly or wholly outside is cut down or
// draws nothing. The right and bottom edges are exclusive: x 490 with width 121 fills columns 490
// to 610.
void fillRect(Bitmap16& b, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min<int32_t>(x + w, b.width), y1 = std::min<int32_t>(y + h, b.height);
    for (int32_t yy = y0; yy < y1; ++yy)
        for (int32_t xx = x0; xx < x1; ++xx) b.pixels[size_t(yy) * b.width + size_t(xx)] = colour;
}

// The art drawn at the figure's anchor, in a hue (plain for hue 0 when plainWhenZero).
void drawFigurePart(Bitmap16& face, int32_t art, int32_t hue, bool hued) {
    if (art <= 0) return;
    // The hue index is global drawing state, so the earlier value is put back after the part is
    // drawn; otherwise later art would inherit this part's hue.
    const int32_t before = GetCurrentHueIndex();
    if (hued) SetCurrentHueIndex(hue);
    DrawGumpArt(hued ? HueSpanSkipZero : CopySpan, art, CCharCreationGump::ANCHOR_X, CCharCreationGump::ANCHOR_Y,
                face.data(), face.width, face.height);
    SetCurrentHueIndex(before);
}

// Both choosers are selectors of one size and differ in place, font and tooltip. They start
// without a text; the first RedrawPreview fills them in.
CInputControlGump* makeChooser(CGump* parent, int32_t x, int32_t y, int32_t font, int32_t tooltip) {
    auto* c = new CInputControlGump(CInputControlGump::Sized{}, x, y, parent, CHOOSER_W, CHOOSER_H,
                                    CInputControlGump::MODE_SELECTOR, CHOOSER_CHARS, font, FIELD_HUE, 0, 0, 0);
    c->tooltipNumber = tooltip;
    c->Attach(parent);
    return c;
}

}  // namespace

// ---- The label ----

CScreenLabelGump::CScreenLabelGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t font, int32_t hue,
                                   const char* text)
    : CGump(px, py, nullptr, nullptr, 1, w, h) {
    nameTag = "screen label";
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h)));
    // The text is drawn once, here, and not kept. Draw merely shows the finished frame, so
    // changing the wording means building a new label.
    if (Bitmap16* b = frame(0)) DrawScreenLabel(*b, 0, 0, w, h, font, hue, text);
}

// ---- The screen ----

CCharCreationGump::CCharCreationGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    nameTag = "CharCreation gump";
    tooltipNumber = -1;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    // Must agree with the initial hairIndex of 1, because the preview draws from the item while
    // the chooser's name comes from the index.
    hairItem = Appearance::HAIR[1].maleItem;

    nameField = new CInputControlGump(CInputControlGump::Sized{}, 250, 63, this, 210, 30,
                                      CInputControlGump::MODE_TEXT, 16, 5, FIELD_HUE, 1, 0, 0);
    nameField->tooltipNumber = 100043;
    nameField->Attach(this);

    // The pickers stand in front of the panels they open from.
    for (int32_t i = 0; i < 5; ++i) {
        pickers[i] = new CHueControlGump(PICKER_X, PICKER_Y, PICKER_W, PICKER_H, i, this, PICKER_ART,
                                         i == SHIRT || i == PANTS ? 1 : 0);
        pickers[i]->tooltipNumber = kPickerTooltip[i];
        pickers[i]->visible = 0;
        pickers[i]->Attach(this);
        // Takes over the hue each picker starts with, so the first preview and swatches match what
        // the pickers hold.
        hues[i] = pickers[i]->selectedHue;
    }

    for (int32_t i = 0; i < PANEL_COUNT; ++i) {
        panels[i] = new CPanelChoiceGump(PANEL_X, kPanels[i].y, PANEL_W, PANEL_H, this, nullptr, PANEL_ART, 0);
        panels[i]->AddEntry(i, kPanels[i].text, i == PANEL_FACIAL ? uint16_t(LABEL_HUE) : uint16_t(0));
        panels[i]->tooltipNumber = kPanels[i].tooltip;
        panels[i]->Redraw();
        panels[i]->Attach(this);
    }
    // The screen starts male, so the pants panel is shown and the skirt panel at the same place is
    // hidden.
    panels[PANEL_SKIRT]->visible = 0;
    hairLabel = new CScreenLabelGump(97, 140, 160, 30, 9, LABEL_HUE, "Hair Style");
    hairLabel->tooltipNumber = 100036;
    hairLabel->Attach(this);
    facialLabel = new CScreenLabelGump(97, 185, 160, 30, 9, LABEL_HUE, "Facial Hair Style");
    facialLabel->tooltipNumber = 100037;
    facialLabel->Attach(this);
    hairChooser = makeChooser(this, 97, 154, 9, 100036);
    facialChooser = makeChooser(this, 97, 199, 1, 100037);

    // The button actions hold this reference instead of a bare pointer and test what it yields, so
    // a press does nothing when the reference is empty.
    const GumpRef self(this);
    auto gender = [self] {
        if (auto* s = static_cast<CCharCreationGump*>(self.get())) s->SwitchGender();
    };
    maleButton = AddScreenButton(this, 310, 408, 1808, 1810, 1809, 100038, gender);
    femaleButton = AddScreenButton(this, 310, 408, 1805, 1807, 1806, 100038, gender);
    // Both gender buttons occupy the same spot and run the same action. SwitchGender shows one and
    // hides the other.
    femaleButton->visible = 0;
    AddScreenButton(this, 610, 445, 5540, 5542, 5541, 100045, [self] {
        if (auto* s = static_cast<CCharCreationGump*>(self.get())) s->CheckNameAndContinue();
    });
    AddScreenButton(this, 586, 445, 5537, 5539, 5538, 100044, [self] {
        if (auto* s = static_cast<CCharCreationGump*>(self.get())) s->Back();
    });
    CreateMainMenuButtons(this);
    // Has to come last: it ends in updateChoosers, which uses both choosers without a null check,
    // and it reads the hues copied from the pickers.
    RedrawPreview();
}

CCharCreationGump::~CCharCreationGump() {
    // Clears the global reference only if it names this screen, so destroying an old screen leaves
    // a newer one registered.
    if (CharCreationScreen.id() == id()) CharCreationScreen.reset();
}

void CCharCreationGump::CloseSteps() {
    // Dropping the reference at closing lets the next ShowCharCreation build a fresh screen.
    if (CharCreationScreen.is(this)) CharCreationScreen.reset();
    CGump::CloseSteps();
}

// The hue is looked up one higher than the number the pickers hold, so hue 0 reads entry 1. A
// missing entry gives the fallback colour.
uint16_t CCharCreationGump::SwatchColour(int32_t hue) {
    const HueEntry* entry = HueManager::GetHue(hue + 1);
    return entry ? entry->colors[SWATCH_RAMP_INDEX] : uint16_t(HueManager::FALLBACK_COLOR);
}

// The chooser's text comes from the style index, but its number is set to the item id.
// HandleChildClick relies on the difference between the two. Clamping keeps the table lookups in
// range even for a bad index.
void CCharCreationGump::updateChoosers() {
    const int32_t h = std::clamp(hairIndex, 0, Appearance::HAIR_COUNT - 1);
    hairChooser->SetNumber(hairItem);
    hairChooser->SetText(Appearance::HAIR[h].name);
    hairChooser->Redraw();
    const int32_t f = std::clamp(facialIndex, 0, Appearance::FACIAL_COUNT - 1);
    facialChooser->SetNumber(facialItem);
    facialChooser->SetText(Appearance::FACIAL_HAIR[f].name);
    facialChooser->Redraw();
}

// Repaints the whole frame from the current fields, so call it after changing gender, a style or a
// hue. Parts are laid down from back to front, and later ones cover earlier ones: body, clothing,
// hair, then beard.
void CCharCreationGump::RedrawPreview() {
    Bitmap16* face = frame(0);
    if (!face) return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const int32_t body = female ? 1888 : 1889;
    int32_t bw = 0, bh = 0;
    GetGumpArtSize(body, &bw, &bh);
    // Without the body art the frame stays blank and the choosers are not refreshed.
    if (bw <= 0 || bh <= 0) return;
    DrawResizableFrame(82, 125, 151, 310, 3600, *face, 1);
    DrawResizableFrame(475, 125, 151, 310, 3600, *face, 1);
    struct Placed {
        int32_t art, x, y;
    };
    for (const Placed& p : {Placed{1800, 238, 98}, Placed{1801, 280, 53}, Placed{1802, 240, 73},
                            Placed{1803, 247, 73}, Placed{1804, 463, 73}})
        DrawGumpArt(CopySpan, p.art, p.x, p.y, face->data(), face->width, face->height);
    // Skin hue 0 draws the body in its own colours through the plain copy; pants, shirt and hair
    // go through the hue span even at 0.
    drawFigurePart(*face, body, hues[SKIN], hues[SKIN] != 0);
    drawFigurePart(*face, female ? 1891 : 1890, 0, false);
    drawFigurePart(*face, female ? 1892 : 1848, hues[PANTS], true);
    drawFigurePart(*face, female ? 1812 : 1849, hues[SHIRT], true);
    drawFigurePart(*face, Appearance::HairArt(hairItem, female != 0), hues[HAIR], true);
    // A female figure shows no beard, yet facialItem is kept, so switching back to male brings the
    // earlier choice back.
    if (!female && facialItem) drawFigurePart(*face, Appearance::FacialHairArt(facialItem), hues[FACIAL], true);
    for (int32_t i : {SKIN, SHIRT, PANTS, HAIR})
        fillRect(*face, SWATCH_X, kSwatchY[i], SWATCH_WIDTH, SWATCH_HEIGHT, SwatchColour(hues[i]));
    if (!female) fillRect(*face, SWATCH_X, kSwatchY[FACIAL], SWATCH_WIDTH, SWATCH_HEIGHT, SwatchColour(hues[FACIAL]));
    updateChoosers();
}

void CCharCreationGump::showPicker(int32_t which) {
    CHueControlGump* p = pickers[which];
    // Visibility comes first, then fresh swatches, then raising it above the other pickers, which
    // share the same rectangle.
    p->visible = 1;
    p->DrawSwatches();
    p->BringToFront(1);
}

// Sorts a click by which child sent it: a panel opens its picker, a picker delivers a hue, a
// chooser delivers a style. Any other child is ignored.
void CCharCreationGump::HandleChildClick(CGump* child) {
    for (int32_t i = 0; i < PANEL_COUNT; ++i) {
        if (child != panels[i]) continue;
        if (i == PANEL_FACIAL && female) return;
        // The pants and skirt panels both lead to the PANTS picker, so the two garments share one
        // hue.
        showPicker(kPanelPicker[i]);
        return;
    }
    for (int32_t i = 0; i < 5; ++i) {
        if (child != pickers[i]) continue;
        hues[i] = pickers[i]->selectedHue;
        RedrawPreview();
        return;
    }
    if (child == hairChooser) {
        // A number within the table is taken as a row index. An item id left by updateChoosers,
        // such as 0x203B, is far out of range and keeps the current style; a left-over 0 means
        // NONE, which is row 0 as well.
        const int32_t n = hairChooser->GetNumber();
        if (n >= 0 && n < Appearance::HAIR_COUNT) {
            hairIndex = n;
            // The female column is used for both genders: it equals the male one in every row but
            // Buns, where the male id is 0.
            hairItem = Appearance::HAIR[n].femaleItem;
        }
        RedrawPreview();
    } else if (child == facialChooser) {
        const int32_t n = facialChooser->GetNumber();
        if (n >= 0 && n < Appearance::FACIAL_COUNT) {
            facialIndex = n;
            facialItem = Appearance::FACIAL_HAIR[n].maleItem;
        }
        RedrawPreview();
    }
}

void CCharCreationGump::HandleChildPopup(CGump* child) {
    const bool hair = child == hairChooser;
    if (!hair && !(child == facialChooser && !female)) return;
    int32_t x = child->x + (hair ? 0 : 3), y = child->y;
    // Converts x and y in place from this screen's coordinates, because the list is placed in
    // screen coordinates.
    GumpToScreenCoords(x, y);
    auto* list = new CFixedListBoxControlGump(x, y, LIST_ART, hair ? LIST_W : FACIAL_LIST_W, LIST_H, 0, LIST_FONT,
                                              FIELD_HUE, 0);
    if (hair) {
        const int32_t rows = female ? Appearance::HAIR_COUNT : Appearance::MALE_HAIR_COUNT;
        // Each entry's number is its table row, the index HandleChildClick checks for.
        for (int32_t i = 0; i < rows; ++i) list->AddItem(i, Appearance::HAIR[i].name);
    } else {
        for (int32_t i = 0; i < Appearance::FACIAL_COUNT; ++i) list->AddItem(i, Appearance::FACIAL_HAIR[i].name);
    }
    list->OpenFor(child);
}

void CCharCreationGump::SwitchGender() {
    female = !female;
    maleButton->visible = female ? 0 : 1;
    femaleButton->visible = female ? 1 : 0;
    if (!female) {
        // Buns has no male item, so a figure turning male falls back to NONE. Index and item are
        // reset together to keep them in step.
        if (hairIndex == Appearance::BUNS) {
            hairIndex = 0;
            hairItem = 0;
        }
        facialChooser->visible = facialLabel->visible = panels[PANEL_FACIAL]->visible = 1;
        facialChooser->Redraw();
        panels[PANEL_FACIAL]->Redraw();
        panels[PANEL_PANTS]->visible = 1;
        panels[PANEL_SKIRT]->visible = 0;
    } else {
        facialChooser->visible = facialLabel->visible = panels[PANEL_FACIAL]->visible = 0;
        panels[PANEL_PANTS]->visible = 0;
        panels[PANEL_SKIRT]->visible = 1;
    }
    RedrawPreview();
}

void CCharCreationGump::CheckNameAndContinue() {
    const char* name = nameField->GetText();
    // Names of length 0 or 1 are refused before the name check runs: "A" is too short, while "Al"
    // goes on to IsInvalidName.
    const char* refusal = std::strlen(name) <= 1 ? kTooShort : CApp::IsInvalidName(name) ? kUnacceptable : nullptr;
    visible = 0;
    if (refusal) {
        CGumpManager::OpenWaitingGump(refusal, this, 1, 0, 0);
        return;
    }
    // The copy is cut to the size of PlayerName and always ends in a null character.
    std::snprintf(LoginSession.PlayerName, sizeof LoginSession.PlayerName, "%s", name);
    if (CityMapScreen) return;
    auto* map = new CVeldMapGump(CVeldMapGump::MAP_ART, this);
    map->Attach(nullptr);
    // Recording the map makes the test above stop a second one from being built.
    CityMapScreen = map;
    CreateMainMenuButtons(map);
}

void CCharCreationGump::Back() {
    // Reuses the profession screen when one is still there; otherwise a new one is attached at top
    // level and recorded before this screen is hidden.
    CGump* profession = ProfessionScreen.get();
    if (!profession) {
        profession = new ProfessionGump;
        profession->Attach(nullptr);
        ProfessionScreen = profession;
    }
    profession->visible = 1;
    visible = 0;
}

void CCharCreationGump::Draw(const KVRect& dirty) {
    // The screen's own frame, then only its shown children (each once).
    if (!visible) return;
    DrawFrameBitmap(0, dirty, IsTransparent());
    // Walks from the last child back to the first, so children nearer the start of the list are
    // painted later and appear on top.
    for (CGump* c = lastChild; c; c = c->previous)
        if (c->visible) c->Draw(dirty);
}

void ShowCharCreation() {
    CallRecord::note("ShowCharCreation");
    if (CGump* screen = CharCreationScreen.get()) {
        // Only visibility changes here, so the name, styles and hues chosen earlier are still in
        // place.
        screen->visible = 1;
        return;
    }
    auto* screen = new CCharCreationGump;
    screen->Attach(nullptr);
    CharCreationScreen = screen;
}
