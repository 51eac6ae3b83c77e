// The placement preview of a multi-tile structure: made at start-up with no set and inactive,
// shut down and deleted by the clean-up after the main loop.
#pragma once

class CMultiPreview {
public:
    // No set, inactive.
    void Init();
    void Shutdown();
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    bool m_initialised = false;
};

// The one preview, null outside the run.
extern CMultiPreview* MultiPreview;
