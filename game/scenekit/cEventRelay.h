#pragma once
#include <vector>

// Shared events a scene wants posted later with data of its own (a window of the scene, a
// record it keeps) wait here while the scene's relay step is pending, so that leaving the
// scene, which cancels its private steps, takes them along: a shared event never arrives after
// the scene is gone carrying a pointer into it.
class cEventRelay {
public:
    // Keeps the event and returns the slot its relay step carries.
    int Hold(int eventId, void* data, int param);
    // The relay step of the slot arrived: the held event is posted now. False for a slot that
    // holds nothing (already passed or cleared).
    bool Pass(int slot);
    // Forgets every held event (the scene is left).
    void Clear();

private:
    struct sHeld {
        int eventId = -1;
        void* data = nullptr;
        int param = -1;
    };
    std::vector<sHeld> m_held;
};
