// The party manifest (PartyGump) and the party chat window (PartyChatGump), one of each.
// Not built yet beyond what the party handler calls: the manifest's member entries and leader
// button, and the chat window's lines. Their operations note their calls (CallRecord).
#pragma once

#include <string>
#include <vector>

#include "gumps/gumps.h"

class PartyGump : public CGump {
public:
    PartyGump();
    bool IsPartyGump() const override { return true; }
    // The ten kick entries made again, or taken away; the leader's button made or taken away.
    void RebuildEntries();
    void DeleteEntries();
    void CreateLeaderButton();
    void DeleteLeaderButton();
    // The open manifest; null when none is open.
    static PartyGump* Find();
};

// The chat window is the gump manager's partyChatGump while it is open.
class PartyChatGump : public CGump {
public:
    PartyChatGump();
    // Adds a line in the party message hue.
    void AddMessage(const std::u16string& text);
    // The open chat window; null when none is open.
    static PartyChatGump* Find();
    std::vector<std::u16string> lines;

protected:
    void CloseSteps() override;
};
