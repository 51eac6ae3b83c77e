// The socket library's lifetime: made once at start-up and deleted by the clean-up after the
// main loop. The platform's sockets need no library start-up, so both ends only note the call.
#pragma once

class CNetInfo {
public:
    CNetInfo();
    ~CNetInfo();
    CNetInfo(const CNetInfo&) = delete;
    CNetInfo& operator=(const CNetInfo&) = delete;
};
