#pragma once

class cGUITransform;
class cHudTextureSource;
class cInventoryObject;
class iGUIComponent;
struct sHudState;

// The bag's six slots in the bottom bar. The bag keeps no list of its own: every redraw reads
// the profile's panel list again; the slots only remember what they show. The scroll offset
// lives here so it survives the HUD's Stop and Start.
class cInventoryBag {
public:
    static constexpr int kFirstSlot = 10;
    static constexpr int kFirstCounter = 810;
    static constexpr int kLeftArrow = 7;
    static constexpr int kRightArrow = 8;

    cInventoryBag(sHudState& state, cHudTextureSource& textures) : m_state(state), m_textures(textures) {}

    void Redraw();
    void ScrollBack();
    void ScrollForward();
    void ScrollToEnd();
    // Straight into the bag, no window and no flight.
    void GiveItem(int itemId);
    void UpdateScrollArrows();
    // The held item has left the panel list but still counts as part of the bag.
    bool CanScrollRight() const;
    void UpdateSlotCounter(int itemId, int slot);
    // The pointer rests on a slot (every frame): after 0.05 s the label shows its name.
    void OnSlotHover(iGUIComponent* slot);
    // Per frame: the label goes about two frames after the pointer left the slots.
    void StepLabel();
    // The rocking slot's next step (107078-107080).
    void OnRockStep(int eventId, cGUITransform* tween);
    // Per frame: a pointer away from every slot lets the next hover rock again.
    void StepRocking();
    // Scrolls just far enough that the object's slot is shown, and redraws.
    void ShowPanelItem(const cInventoryObject* object);
    // The lock check box changed: the bar stays up (locked) or slides away again.
    void ApplyLockToggle();

    int GetScrollOffset() const { return m_scrollOffset; }
    int GetRockingSlot() const { return m_rockingSlot; }
    iGUIComponent* Slot(int k) const;
    bool SlotShowsItem(int k) const;

private:
    int PanelCount() const;
    int FilledSlots() const;
    void PlayScrollSound();
    void ShowLabel(iGUIComponent* slot);
    void StartRocking(iGUIComponent* slot);

    sHudState& m_state;
    cHudTextureSource& m_textures;
    int m_scrollOffset = 0;
    int m_rockingSlot = -1;
    float m_hoverTime = 0.0f;
    int m_labelSlot = -1;
};
