// The four strips that frame the game view (top, bottom, left, right). Dragging any strip moves
// the game view, and everything placed relative to it, across the screen.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class GameAreaEdgeGump : public CGump {
public:
    enum Which { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };
    // Builds strip which (its tiled art, its place round the view) and links it at top level.
    explicit GameAreaEdgeGump(int which);
    ~GameAreaEdgeGump() override;

    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsViewportRelative() const override { return true; }
    bool IsGameAreaEdgeGump() const override { return true; }
    bool IsTransparent() const override { return false; }
    bool IsClosable() const override { return false; }

    // The four strips in the order top, bottom, left, right.
    static void CreateAll();
    // Every strip closed and built again for the view's present size.
    static void RecreateAll();
    // The strip of that kind, null while there is none.
    static GameAreaEdgeGump* Strip(int which);

    int32_t dragging = 0;
    // The press point minus the game view's corner.
    int32_t grabX = 0, grabY = 0;

protected:
    void CloseSteps() override;

private:
    int m_which;
};
