// The connection to the GM service. Its connect step is empty, so it never opens: polling does
// nothing and commands are not delivered.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/MemoryManager.h"

class CGMSSock : public KVChecked {
public:
    CGMSSock();
    ~CGMSSock() override;
    CGMSSock(const CGMSSock&) = delete;
    CGMSSock& operator=(const CGMSSock&) = delete;

    // Polls the socket without waiting; nothing happens while it is not open (always).
    void SelectPoll();
    bool isOpen() const { return socket >= 0; }

    // Queues a command of the type with its text. The command lines are not formatted yet:
    // the call is noted and the type and text kept in the record below; 0 is returned.
    static int SendCommand(int type, const char16_t* text);
    // The commands given to SendCommand since the record was last taken, oldest first; taking
    // empties it.
    static std::vector<std::pair<int, std::u16string>> TakeCommandRecord();

    int socket = -1;
};
