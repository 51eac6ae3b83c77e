// Overhead text (barks): short-lived text images over the world object that said them, over
// the item clicked in a container window, or, without an object, at the bottom left of the
// game view. CBarkGump shows 8-bit text in a bitmap font, CUnicodeBarkGump 16-bit text in the
// bark unicode font with a one-pixel outline.
//
// Every bark writes its line, with the speaker's prefix, into the journal. The barks of one
// object form a chain, newest first (the object points to its newest); the barks without an
// object form one system chain the same way. A new bark pushes its older neighbours up by its
// own height, and a chain taller than its area loses its oldest barks, never the new one. A
// bark is never taller than its area: lines past it are not laid out, drawn or counted in its
// lifetime (the journal keeps the whole line). A bark lives 4 seconds per line by default and
// goes when its time has passed, on a right click, or with its object or its window.
//
// A bark's object is a checked handle (empty once the object goes); its window is a gump
// handle. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class CObj;

class CBarkGump : public CGump {
public:
    // A bark of 8-bit text over the object (none: a system bark). shownIn is the container
    // window the object shows in (its gump id, 0 none). A bark of an object inside a container
    // whose window is closed is closed at once (nothing is shown).
    CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t shownIn, bool persistent);
    ~CBarkGump() override;
    CBarkGump(const CBarkGump&) = delete;
    CBarkGump& operator=(const CBarkGump&) = delete;

    bool IsBarkGump() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return false; }
    bool IsDropTarget() const override { return false; }
    // False for the bark of an object inside a container (it stands on the screen).
    bool IsViewportRelative() const override;
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseIdle() override;

    // Follows the object's move since its reference point was last taken (nothing for a
    // system bark, a bark over the player or one inside a container), kept inside the area.
    virtual void Reposition();
    // Draws the text again over the whole bitmap in that hue.
    virtual void RedrawText(uint16_t hue);

    // Kept when the object trims its texts (it still expires by time).
    bool IsPersistent() const { return m_persistent; }
    // Whether a click on the bark stops at it: the item property popup, or a bark over a
    // mobile or a corpse; any other bark lets the click through.
    static bool StopsClicks(const CGump* bark);
    // Deletes the oldest barks of the chain while it is taller than its area (never this one),
    // then moves the chain back inside the area.
    void TrimStack();

    const std::string& text() const { return m_text; }
    uint16_t hue() const { return m_hue; }
    uint16_t font() const { return m_font; }
    bool persistent() const { return m_persistent; }
    uint32_t shownIn() const { return m_shownIn; }
    const std::string& language() const { return m_language; }
    CBarkGump* older() const { return m_older; }
    CBarkGump* newer() const { return m_newer; }
    // The laid-out lines (height / 15) and the point the bark hangs from (area coordinates).
    int32_t lines() const { return m_lines; }
    int32_t anchorX() const { return m_anchorX; }
    int32_t anchorY() const { return m_anchorY; }
    // The tick it was made at and how long it lives, in milliseconds.
    uint32_t start = 0;
    uint32_t lifetime = 0;
    // The window the text belongs to (it moves and rises with it).
    GumpRef ownerGump;
    // Whether the bark goes once its lifetime has passed (an expanded item property popup
    // stays).
    virtual bool ExpiresByTime() const { return true; }

protected:
    // The family's common start: fields, the chain and the anchor. Closes the bark (and
    // returns false) for an object inside a container whose window is closed.
    CBarkGump(CObj* owner, uint16_t hue, uint16_t font, uint32_t shownIn, bool persistent, const char* language);
    bool Anchor(bool unicode);
    // The tallest text the bark may lay out (its area's height less one, less the outline).
    int32_t MaxTextHeight(int32_t outline) const;
    // Takes the laid-out size: the bitmap, the placement, the stacking and the lifetime, and
    // attaches the bark at the front.
    void Finish(int32_t w, int32_t h);
    void CloseSteps() override;
    // Single click at the press point: the target, then the translation request.
    virtual void SingleClick();
    // The 16-bit form of the text (the translation request sends it).
    virtual std::u16string WideText() const;
    // The width and height of the bark's area and whether it is the screen.
    void areaSize(int32_t& w, int32_t& h) const;
    void clampInto(int32_t maxX, int32_t maxY);
    // The left button is down on the bark; forgetting the press leaves no click to come.
    bool leftDown() const { return m_leftDown; }
    void ForgetPress() { m_clicks = 0; }

    std::string m_text;
    uint16_t m_hue;
    uint16_t m_font;
    // The length of the text laid out (the part that fits the area).
    size_t m_shownLength = 0;
    int32_t m_wrap = 320;

private:
    // The slot that holds the newest bark of this bark's chain (null once its object went).
    CBarkGump** headSlot() const;
    void unchain();
    // TrimStack; without mayDelete only the placement (a bark went and the rest close up).
    void trim(bool mayDelete);

    uint32_t m_shownIn;
    bool m_persistent;
    std::string m_language;
    CBarkGump* m_older = nullptr;
    CBarkGump* m_newer = nullptr;
    int32_t m_anchorX = 0, m_anchorY = 0;
    int32_t m_objectX = 0, m_objectY = 0;
    int32_t m_lines = 0;
    int m_prefixMode = 1;
    bool m_system = false;
    bool m_inContainer = false;
    // The left button's click tracking.
    bool m_leftDown = false, m_noClick = false;
    int m_clicks = 0;
    uint32_t m_pressTick = 0;
    int32_t m_pressX = 0, m_pressY = 0;

};

class CUnicodeBarkGump : public CBarkGump {
public:
    // The language: three letters, or null for "enu". The bark draws with the font of
    // "BarkFontNumber" in the text colour of the hue; font is kept as given.
    CUnicodeBarkGump(CObj* owner, const std::u16string& text, uint16_t hue, uint16_t font, const char* language,
                     uint32_t shownIn);
    const std::u16string& unicodeText() const { return m_unicode; }
    void RedrawText(uint16_t hue) override;

protected:
    std::u16string WideText() const override { return m_unicode; }

private:
    std::u16string m_unicode;
};

// The bark unicode font ("BarkFontNumber") selected for a while, with the plain style.
class BarkFontScope {
public:
    BarkFontScope();
    ~BarkFontScope();
    BarkFontScope(const BarkFontScope&) = delete;
    BarkFontScope& operator=(const BarkFontScope&) = delete;

private:
    int m_font, m_space;
};

// The text colour of a hue for unicode text, in the display's form.
uint16_t BarkTextColour(uint16_t hue);

// Deletes barks one after another without the survivors re-placing themselves (an object
// dropping all its texts) while one is held.
class BarkBulkScope {
public:
    BarkBulkScope();
    ~BarkBulkScope();
    BarkBulkScope(const BarkBulkScope&) = delete;
    BarkBulkScope& operator=(const BarkBulkScope&) = delete;
};

// The prefix mode and speaker name that the next bark's journal line takes (1 plain, 2
// "name: ", 3 "You see: "; the name cut to 30 characters). Every bark puts them back to plain.
void SetBarkPrefix(int mode, const char* name);
int BarkPrefixMode();
const std::string& BarkSpeakerName();

// The newest bark without an object (each links to its older one), and their deletion.
CBarkGump* SystemBarks();
void ReleaseSystemBarks();

// The world view's last press point (view coordinates): a look's label of an object that is
// not a corpse hangs there. The world view records every press.
void SetViewPressPoint(int32_t x, int32_t y);

// True when a bark in front of this one (towards the front of the top-level list) overlaps
// it. A null bark is a fatal error.
bool IsCovered(const CBarkGump* bark);

// The answer of a translation asked for a bark: the translated text over the object of the
// serial (while it exists) in hue 53 with the user's language.
void OnBarkTranslated(void* userData, uint32_t serial, const char16_t* prefix, const char16_t* text);

// Outlines the glyphs of a width x height text image: each pixel off the border that is neither
// 0 nor colour makes its 8 neighbours that are 0 the colour (pixels so set are not outlined in
// turn).
void OutlineGlyphs(uint16_t* buffer, int32_t width, int32_t height, uint16_t colour);
