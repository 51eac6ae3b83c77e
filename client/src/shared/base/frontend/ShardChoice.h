// The shard choice: the screen the login server's shard list opens. The player picks a shard;
// SelectShard remembers it and asks the login server to relay the client to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/Controls.h"
#include "gumps/ListControls.h"
#include "gumps/gumps.h"

class CShardChoiceGump : public CGump {
public:
    CShardChoiceGump();
    ~CShardChoiceGump() override;

    // The scrolling list with its sort header, which the shard list handlers fill.
    CScrollChoiceGump* GetList() const { return list; }
    // Remembers the shard of that server index, sends the select-server request and closes
    // the open shard window (this screen, or the plain list of the combined packet) as chosen:
    // its list does not go back to the main menu. The list calls it for a clicked entry, so it
    // runs without a screen too.
    static void SelectShard(int32_t index);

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
    CScrollChoiceGump* list = nullptr;
    CButtonGump* nextButton = nullptr;
    CButtonGump* backButton = nullptr;
    CButtonGump* pickButton = nullptr;

protected:
    void CloseSteps() override;
};
// The open shard window: the shard choice screen, or the plain list of the combined packet.
extern GumpRef ShardScreen;

// The sort keys of the list's "Sort by:" buttons.
enum class ShardSortKey { TimeZone = 0, Load = 1, Ping = 2 };
// The positions of the server list (its packet order) sorted ascending by the key, the first of
// equal keys first; entries of time-zone byte 50 are never chosen and stay behind the others.
std::vector<int32_t> ShardSortOrder(ShardSortKey key);
// Refills the list in the sorted order (each entry by its index, in hue 0), sets the sort's
// marker to the shard the screen would play now, and redraws (the ping sort pings first).
void SortShardList(CScrollChoiceGump& list, ShardSortKey key);
// The rows of the shard list handlers: the server list's entries in that order, a nameless one
// as "Unknown Server"; an index whose low byte has its top bit set lists as 256 less that byte,
// greyed (hue 995).
void AddShardRows(CChoiceListGump& list, const std::vector<int32_t>& order);
// Closes the open shard window for a new shard list, without going back to the main menu: the
// new list arrived on the connection the old one would drop.
void ReplaceShardWindow();
// Back: the screen closes and a fresh main menu opens.
void ShardChoiceBack();
