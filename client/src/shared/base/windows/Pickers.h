// The windows that answer the server's questions: the object picker (a strip of item pictures
// to choose one of, answered with the menu response 0x7D when it closes), the string picker (a
// modal list of texts with radio buttons, 0x7D on OK or Cancel) and the string query (a text or
// number entry, answered with 0xAC).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"

class CObjPickerGump : public CGump {
public:
    static constexpr int32_t BACKGROUND_ART = 2320;
    static constexpr int32_t STRIP_LEFT = 40, STRIP_TOP = 47, STRIP_RIGHT = 257, STRIP_BOTTOM = 91;
    // The width an entry without a picture takes.
    static constexpr int32_t MISSING_ART_WIDTH = 44;

    CObjPickerGump(int32_t x, int32_t y, const char* title, uint32_t menuSerial, uint16_t menuId, int32_t count,
                   const std::vector<uint16_t>& graphics, const std::vector<uint16_t>& hues,
                   const std::vector<std::string>& texts);

    // Start the animation that shows the previous or the next entry first (not while one runs,
    // not past the first or last entry).
    void ScrollLeft();
    void ScrollRight();
    // Draws the strip anew from the first shown entry.
    void Redraw();
    // The entry under the point (window coordinates): -1 outside the strip, while scrolling or
    // past the last entry.
    int32_t EntryAt(int32_t px, int32_t py) const;
    // The width of the entry's picture (0 without one).
    int32_t EntryArtWidth(int32_t entry) const;

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFramePixel(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override { DragButtonDown(px, py); }
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override { DragMouseDrag(px, py); }
    void HandleMouseIdle() override { DragIdle(); }
    void Update() override;

    std::string title;
    uint32_t menuSerial = 0;
    uint16_t menuId = 0;
    int32_t count = 0;
    std::vector<uint16_t> graphics, hues;
    std::vector<std::string> texts;
    int32_t firstShown = 0;
    int32_t animating = 0;
    int32_t animationOffset = 0;
    int32_t animationStep = 0;
    int32_t hovered = -1;
    // The chosen entry, 1-based; 0 for none.
    int32_t chosen = 0;
    GumpRef textLine;

protected:
    void CloseSteps() override;

private:
    // The graphic drawn for the entry (art.def's translation) and its hue.
    int32_t drawnGraphic(int32_t entry, uint16_t& hue) const;
};

class CStringPickerGump : public CGump {
public:
    static constexpr int32_t WIDTH = 400;
    static constexpr int32_t BACKGROUND_ART = 5100;

    // Centred on the screen; the caller attaches it and makes it the modal waiting gump.
    CStringPickerGump(const char* title, uint32_t menuSerial, uint16_t menuId, int32_t count,
                      const std::vector<uint16_t>& values, const std::vector<std::string>& texts);

    // OK: the first checked entry goes as the answer and the window closes; with none checked
    // a message box asks for a choice and the window stays.
    void SendChoice();
    // Cancel: the answer without a choice, then the window closes.
    void SendCancel();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleRButtonUp(int32_t, int32_t) override;
    void HandleChildClick(CGump* child) override;

    std::string title;
    uint32_t menuSerial = 0;
    uint16_t menuId = 0;
    int32_t count = 0;
    // Each entry's value (the menu's graphic field) and its radio toggle.
    std::vector<uint16_t> graphics;
    std::vector<std::string> texts;
    std::vector<GumpRef> toggles;

protected:
    void CloseSteps() override;
};

class CStringQueryGump : public CGump {
public:
    static constexpr int32_t BACKGROUND_ART = 1140;
    static constexpr int32_t STYLE_TEXT = 1, STYLE_NUMBER = 2;

    // The modal waiting gump while it is open; the caller attaches it.
    CStringQueryGump(uint32_t serial, uint16_t parentId, const char* text, int32_t cancel, int32_t style,
                     uint32_t maxLength, const char* description);

    // Send 0xAC with button 1 (OK) or 0 (Cancel) and the entry's text, then close.
    void OnOK();
    void OnCancel();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleEnter() override { OnOK(); }
    void HandleEscape() override;
    bool IsClosable() const override { return false; }

    uint32_t serial = 0;
    uint16_t parentId = 0;
    std::string text;
    int32_t cancel = 0, style = 0;
    uint32_t maxLength = 0;
    std::string description;
    GumpRef entry;

protected:
    void CloseSteps() override;

private:
    void reply(uint8_t button);
};
