#pragma once

class cHudTextureSource;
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

    int GetScrollOffset() const { return m_scrollOffset; }
    int GetRockingSlot() const { return m_rockingSlot; }
    iGUIComponent* Slot(int k) const;
    bool SlotShowsItem(int k) const;

private:
    int PanelCount() const;
    int FilledSlots() const;
    void PlayScrollSound();

    sHudState& m_state;
    cHudTextureSource& m_textures;
    int m_scrollOffset = 0;
    int m_rockingSlot = -1;
    float m_hoverTime = 0.0f;
    int m_labelSlot = -1;
};
