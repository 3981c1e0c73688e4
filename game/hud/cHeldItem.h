#pragma once

class cBagFlight;
class cGUITransform;
class cHudTextureSource;
class cInventoryBag;
class cInventoryObject;
class iGUIComponent;
struct sHudState;

// The object held on the pointer. A press on a bag slot lifts it (its icon replaces the
// cursor); the next left release offers it to the scene through a deferred
// EVT_HELD_ITEM_DROPPED. A scene that takes it posts EVT_USE_HELD_ITEM or
// EVT_HELD_ITEM_CONSUMED from its click handler and the object is used up; a scene that only
// opens a close-up takes the drop off the queue and the object stays held; otherwise the
// object wobbles with a "cannot use" remark and flies back to the slot it came from. The
// right button sends it back without a remark.
class cHeldItem {
public:
    cHeldItem(sHudState& state, cInventoryBag& bag, cBagFlight& flight, cHudTextureSource& textures)
        : m_state(state)
        , m_bag(bag)
        , m_flight(flight)
        , m_textures(textures)
    {
    }

    // The held-item events; false for any other id.
    bool OnEvent(int eventId, void* data, int param);
    // Per frame: the icons follow the pointer.
    void Follow();
    // HUD Start: nothing is held any more on the HUD's side.
    void Reset();

    const cInventoryObject* GetHeld() const { return m_held; }

private:
    void Lift(iGUIComponent* slot);
    void ShowIcon(cInventoryObject* object);
    void OnLeftUp();
    void OnRightUp();
    void Refuse(bool remark);
    void Wobble(int eventId, cGUITransform* tween);
    void SendBack();
    void FlyBack();
    void Consume();
    void ConsumeEnd();
    void PlayLiftSound();
    bool IconBusy() const;

    sHudState& m_state;
    cInventoryBag& m_bag;
    cBagFlight& m_flight;
    cHudTextureSource& m_textures;
    cInventoryObject* m_held = nullptr;
};
