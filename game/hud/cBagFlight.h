#pragma once
#include "Engine/dev/core/vectors.h"

class cHudTextureSource;
class cInventoryBag;
class cInventoryObject;
class iGUIComponent;
struct sHudState;

// The icon layer (group 103177) and the flights on it: a taken object's picture flies from
// the reward window into the bag, a held object flies back to the slot it was lifted from,
// and an object that only raises another one's amount flies onto that object's slot. The
// flying object is always the profile's last inventory object. Input stays blocked (guard
// group 103181) from the start of a flight until it lands.
class cBagFlight {
public:
    static constexpr int kGroup = 103177;
    static constexpr int kIcon = 0;
    static constexpr int kIconCopy = 1;
    static constexpr int kHeldSparkle = 10;
    static constexpr int kGuardGroup = 103181;

    cBagFlight(sHudState& state, cInventoryBag& bag, cHudTextureSource& textures)
        : m_state(state)
        , m_bag(bag)
        , m_textures(textures)
    {
    }

    // Fills the (already created) icon group: emitters 5, 100, 101, 10, then icons 1 and 0.
    void Build();

    // The flight events (107015-107017, 107566, 107567, 107456); false for any other id.
    bool OnEvent(int eventId, void* data, int param);
    // 107015: to the slot reserved for the last inventory object, else the first free one.
    void FlyToBag();
    // 107566: onto the slot of the object whose amount the last inventory object raised.
    void FlyToCounter();
    // A flight still under way lands at once, so that a new one can take the icon.
    void FinishRunning();
    // A flight cut short (the HUD starting again stops the icon's moves) lands at once and
    // ends, so that its object shows in its slot and no later flight lands it for another.
    void LandNow();
    bool IsFlying() const { return m_landingEvent >= 0; }
    // The bar is released (107575) when the flight ends.
    void SetBackAfterFlight(bool on) { m_backAfterFlight = on; }
    bool GetBackAfterFlight() const { return m_backAfterFlight; }

    // Per frame: the trail emitters follow the visible icon.
    void StepTrail();

    // The icon of an object with its build state back, shown on top of the other groups.
    iGUIComponent* RaiseIcon();
    static void ShowGuard();
    static void HideGuard();

    // Seconds for a straight flight between two world points at secondsPerUnit.
    static float TravelTime(const Vec2& from, const Vec2& to, float secondsPerUnit);

private:
    void Fly(iGUIComponent* slot, int landingEvent);
    void LandOnReservedSlot();
    void LandOnNewSlot();
    void LandOnCounter();
    // Ends the flight's move; the profile's last inventory object, or null after reporting
    // the line and ending the flight when there is none.
    cInventoryObject* LandingObject(int missingLine);
    // The slot reserved for the object shows its icon and is free of the reservation again;
    // fitIcon also sizes the slot and places its counter for the object.
    void FillReservedSlot(const cInventoryObject& object, bool fitIcon);
    void Done();
    // Nothing can take the icon: the flight ends where it is, input comes back.
    void Abort(int line);
    int FindSlotByTag(int tag) const;
    int FindSlotShowing(const cInventoryObject* object) const;
    int FirstFreeSlot() const;

    sHudState& m_state;
    cInventoryBag& m_bag;
    cHudTextureSource& m_textures;
    int m_landingEvent = -1;
    bool m_backAfterFlight = false;
    int m_iconFirstFrame = 1;
};
