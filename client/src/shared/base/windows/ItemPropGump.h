// The item property popup of an object: a bark-like text image over the object (or at the
// container window's press point) with the object's title and a one-line summary of four
// numbers, "[c/b/a/d]" in their colours. Its small button switches to the framed list of up to
// ten numbered properties with their values (and a raw text); the list stays until switched
// back or right-clicked, the compact view goes after its lifetime. The popup can be dragged;
// then it no longer follows its object. A newer popup of the same object deletes the older.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/BarkGump.h"

class CItemPropGump : public CBarkGump {
public:
    static constexpr size_t MAX_PROPERTIES = 10;
    static constexpr uint16_t TITLE_HUE = 1153;
    static constexpr int32_t BUTTON_ART = 5032;
    static constexpr int32_t LIST_FRAME_ART = 9270;
    // The summary's four numbers and the range whose values always show.
    static constexpr uint32_t FIRST_SUMMARY = 1017319, LAST_SUMMARY = 1017323;
    static constexpr uint32_t FIRST_PLAIN = 1017324, LAST_PLAIN = 1017382;
    struct Property {
        uint32_t number = 0;
        uint16_t value = 0;
    };
    // One text of a view: where it stands in the frame, its colour and the text (with the
    // colour escapes of the summary).
    struct TextRun {
        int32_t x = 0, y = 0;
        uint16_t colour = 0;
        std::u16string text;
        bool escapes = false;
    };

    // A popup of the object with the title's message number; shownIn is the window that shows
    // the object's container (null for an object in the world). An older popup of the same
    // object closes first; an object in a container whose window is closed gets no popup (it
    // is closed at once). The popup is attached at the front.
    CItemPropGump(uint32_t titleNumber, CGump* shownIn, CObj* object);
    bool IsItemPropGump() const override { return true; }
    bool ExpiresByTime() const override { return expires != 0; }

    // Appends a property; an 11th and later ones are ignored.
    void AddProperty(uint32_t number, uint16_t value);
    // Keeps a raw 8-bit text of that length (below 1: none, yet the raw text counts as set).
    void SetText(const char* text, int32_t length);
    // Builds both views in the bark font and shows the compact one, placed over the anchor.
    void Build();

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    // Button 1 (while expandable): switches the view and its expiry, and starts the lifetime
    // again.
    void HandleButtonPress(int32_t value) override;
    void Reposition() override;

    // The summary "[c/b/a/d]" of the properties (each the last such one's value, 0 absent).
    std::u16string Summary(bool escapes) const;

    uint32_t titleNumber = 0;
    std::u16string title;
    int32_t expandable = 1;
    int32_t expires = 1;
    std::vector<Property> properties;
    std::string rawText;
    bool hasRawText = false;
    // The texts of the compact and expanded views as Build drew them.
    std::vector<TextRun> compactRuns, expandedRuns;
    // 0 compact, 1 expanded, -1 before Build.
    int32_t shownFrame = -1;

private:
    void showFrame(int32_t index);
};
