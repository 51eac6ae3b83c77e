// The shard choice: the screen the login server's shard list opens. The player picks a shard;
// SelectShard remembers it and asks the login server to relay the client to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/Controls.h"
#include "gumps/gumps.h"

// The list of the shard screen: rows of (value, name, hue) in the frame of art 3500, a click on
// a row choosing its value. The list control of the gump framework takes its place when it is
// built; its sort buttons call the sorts below.
class CShardListGump : public CGump {
public:
    struct Row {
        int32_t value = 0;
        std::string name;
        int32_t hue = 0;
    };
    static constexpr int32_t ROW_HEIGHT = 20, TEXT_LEFT = 20, TEXT_TOP = 20;
    CShardListGump(int32_t x, int32_t y, int32_t w, int32_t h);

    void AddEntry(int32_t value, const char* name, int32_t hue);
    void Clear() { rows.clear(); }
    void Redraw();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override;
    bool IsViewportRelative() const override { return true; }

    std::vector<Row> rows;
    // The entry each sort marks (by value), and the one last chosen (-1 none).
    int32_t markers[3] = {-1, -1, -1};
    int32_t selection = -1;
};

class CShardChoiceGump : public CGump {
public:
    CShardChoiceGump();
    ~CShardChoiceGump() override;

    CShardListGump* GetList() const { return list; }
    // Remembers the shard of that server index and sends the select-server request; the screen
    // closes.
    void SelectShard(int32_t index);

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    // Inside the frame widened by 200 to the right and 150 below.
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleKey(int32_t key) override {
        if (key == 13) HandleEnter();
    }
    void HandleEnter() override { SelectShard(currentIndex); }
    bool IsViewportRelative() const override { return true; }

    int32_t preferredIndex = 0;
    int32_t currentIndex = 0;
    std::string preferredName;
    CShardListGump* list = nullptr;
    CButtonGump* nextButton = nullptr;
    CButtonGump* backButton = nullptr;
    CButtonGump* pickButton = nullptr;

protected:
    void CloseSteps() override;
};
extern GumpRef ShardScreen;

// The sort keys of the list's "Sort by:" buttons.
enum class ShardSortKey { TimeZone = 0, Load = 1, Ping = 2 };
// The positions of the server list (its packet order) sorted ascending by the key, the first of
// equal keys first; entries of time-zone byte 50 are never chosen and stay behind the others.
std::vector<int32_t> ShardSortOrder(ShardSortKey key);
// Refills the list in the sorted order, marks the sort and redraws (the ping sort pings first).
void SortShardList(CShardListGump& list, ShardSortKey key);
// Back: the screen closes and a fresh main menu opens.
void ShardChoiceBack();
