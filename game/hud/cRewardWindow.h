#pragma once
#include "game/hud/cRewardQueue.h"

class cBackNavigation;
class cBagFlight;
class cHudTextureSource;
class cInventoryBag;
class cPanelSlide;
class iGUIComponent;
struct sHudState;

// The reward window (group 103003): a taken object shown large with its name. Closing it
// (EVT_BACK) flies the picture into the bag. A reward that arrives while the window is open
// closes the open one and waits in the queue for its own turn half a second later.
class cRewardWindow {
public:
    static constexpr int kGroup = 103003;
    static constexpr int kPictureLayer = 1000;
    static constexpr int kCloseButton = 4;
    static constexpr float kQueuedDelay = 0.5f;

    cRewardWindow(sHudState& state, cInventoryBag& bag, cBagFlight& flight, cPanelSlide& slide,
                  cBackNavigation& back, cHudTextureSource& textures)
        : m_state(state)
        , m_bag(bag)
        , m_flight(flight)
        , m_slide(slide)
        , m_back(back)
        , m_textures(textures)
    {
    }

    // Fills the (already created) reward group.
    void Build();

    // 107576: the scene window whose id is the item's.
    void Collect(iGUIComponent* window);
    // 107041: a reward record, or none with cRewardQueue::kFromQueue for the next waiting one.
    void Receive(const sItemReceived* record, int param);
    // 107045: the window's own part of closing (the input block is the back navigation's).
    void Close();
    // 107455: the object goes into the bag and its picture flies there.
    void PickUpToBag(iGUIComponent* picture);

    int Waiting() const { return m_queue.Waiting(); }

private:
    void Show(const sItemReceived& r);

    sHudState& m_state;
    cInventoryBag& m_bag;
    cBagFlight& m_flight;
    cPanelSlide& m_slide;
    cBackNavigation& m_back;
    cHudTextureSource& m_textures;
    cRewardQueue m_queue;
};
