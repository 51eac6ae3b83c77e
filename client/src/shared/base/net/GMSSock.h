// The connection to the GM service. Its connect step is empty, so it never opens: polling does
// nothing and commands are not delivered.
#pragma once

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

    int socket = -1;
};
