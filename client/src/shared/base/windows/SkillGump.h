// The skills window over the skill table: the player's skills in the player's groups (headers
// that open and close, skills dragged from group to group, groups made, renamed in place and
// deleted), each skill with its value, its lock button and, for usable skills, a use button; or,
// for another character, a plain list of that character's values. The box that renames or
// deletes a group, and the lock button. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontend/ProfessionControls.h"
#include "gumps/gumps.h"
#include "windows/SkillTable.h"

class CSkillGump : public CGump {
public:
    static constexpr int32_t BACKGROUND_ART = 8000, SCROLL_ART = 2080, SCROLL_WIDTH = 345, HEIGHT = 300;
    static constexpr int32_t MINIMISE_ART = 2093, GRIP_ART = 2094, GRIP_LIT_ART = 2095, MINIMISED_ART = 2105;
    static constexpr int32_t UP_ART = 2084, DOWN_ART = 2085, OPEN_ART = 2086, CLOSED_ART = 2087, THUMB_ART = 2088;
    static constexpr int32_t RULE_ART = 2091, TITLE_ART = 2100, DOTS_ART = 2101, FOOT_ART = 2102;
    static constexpr int32_t USE_ART = 2103, USE_LIT_ART = 2104, NEW_GROUP_ART = 2106;
    static constexpr int32_t LIST_LEFT = 28, LIST_TOP = 74, LIST_RIGHT = 255, ROW_HEIGHT = 17;
    // Pixels a press must travel (more than this) before it drags.
    static constexpr int32_t DRAG_SLOP = 4;
    static constexpr int32_t KEY_ENTER = 13, KEY_DELETE = 0xE02E, KEY_END = 0xE023;
    static constexpr int32_t RENAME_LIMIT = 16;

    // A row of the list: a group's header (item is the group) or a skill (item is its position
    // in the sorted order).
    struct Row {
        bool skill = false;
        int32_t item = 0;
        bool operator==(const Row& o) const { return skill == o.skill && item == o.item; }
    };

    // The player's window (other false) at (x, y), or the list of another character's skills.
    CSkillGump(int32_t x, int32_t y, bool other);

    bool IsSkillGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;
    void HandleKey(int32_t key) override;
    void HandleEnter() override { FinishRename(); }
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    void HandleChildClick(CGump* child) override;
    void Resize(int32_t w, int32_t h, int32_t extra) override;

    void SetListFlag(int flag);
    void SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock);
    // Draws the window again (-1) or the row of a skill number.
    void Redraw(int line);
    // Ends a rename in place: a non-empty text becomes the group's name, the groups are saved.
    void FinishRename();

    // The operations of the buttons and the list.
    void NewGroup();
    void ScrollUp();
    void ScrollDown();
    void DoubleClick();
    void SingleClick();
    void DeleteSelectedGroup();
    void OnUseSkill(int32_t skill);

    // Every row in walking order (the dragged skill under its target group).
    std::vector<Row> Rows() const;
    // The row under a point of the list area; false when none.
    bool RowAt(int32_t px, int32_t py, Row& out) const;
    // The group a row shows under.
    int32_t GroupOfRow(const Row& r) const;
    // The value shown for a skill (the real one with "Show Real").
    const SkillTable::Skill& ValueOf(int32_t skill) const;
    int32_t ListBottom() const;
    // The rows the window shows from the top (the rows that fit).
    int32_t VisibleRows() const;

    bool other = false;
    int listFlag = 0;
    std::array<SkillTable::Skill, SkillTable::SKILL_COUNT> shown{};
    std::array<bool, SkillTable::MAX_GROUPS> open{};
    Row first{};
    int32_t scroll = 0;
    int32_t selected = -1;
    bool renaming = false;
    GumpRef renameEntry;
    bool buttonDown = false;
    int32_t pressX = 0, pressY = 0;
    int32_t clicks = 0;
    uint32_t firstClickTime = 0;
    bool pressedHeader = false, pressedSkill = false;
    int32_t pressedItem = -1;
    bool dragging = false, movingWindow = false;
    int32_t dragSkill = -1;
    int32_t targetGroup = -2;
    bool showReal = false;
    int32_t lastPointerY = 0;
    GumpRef thumb, toggle;

protected:
    void CloseSteps() override;

private:
    void makeFrame();
    void drawRows(Bitmap16& b);
    void rebuildRowControls();
    void startDrag();
    bool belowTheRows(int32_t px, int32_t py) const;
    void dropSkill();
    void setScrollFromFirst();
    void updateThumb();
};

// The player's skills window (not another character's), or null.
CSkillGump* PlayerSkillGump();

// The lock button of a skill row: its art follows the lock state; a click moves the state on
// (0, 1, 2, 0) and tells the server.
class SkillStateButton : public CSimpleButton {
public:
    static constexpr int32_t UP_ART = 2436, DOWN_ART = 2438, LOCKED_ART = 2092;
    SkillStateButton(int32_t x, int32_t y, int32_t skill);
    bool IsSkillStateButton() const override { return true; }
    void HandleLButtonUp(int32_t px, int32_t py) override;
    // The art of the skill's lock state.
    static int32_t ArtOf(uint8_t lock);
    int32_t skill = 0;
};

// The box that renames or deletes one group, centred on the game area.
class CEditGroupGump : public CGump {
public:
    static constexpr int32_t WIDTH = 200, HEIGHT = 120, FRAME_ART = 5100, FIELD_ART = 5210, FIELD_BAR_ART = 5213;
    static constexpr int32_t RENAME_ART = 5050, RENAME_LIT_ART = 5051, OTHER_ART = 5052, OTHER_LIT_ART = 5053;
    explicit CEditGroupGump(int32_t group);
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleEnter() override { ApplyRename(); }
    void HandleEscape() override { Close(); }
    void ApplyRename();
    void DeleteGroup();
    int32_t group = 0;
    GumpRef entry;
    bool held = false;
    int32_t pressX = 0, pressY = 0;
};

// Deletes a group (not group 0): its skills go to group 0 and later groups move down one number
// (names, skill numbers and the open flags given). The number of skills moved, or -1 when the
// group cannot be deleted.
int32_t DeleteSkillGroup(int32_t group, bool* openFlags);
