#pragma once
#include "Engine/dev/core/cTimer.h"

#include <vector>

class cGUITransform;
class cHudTextureSource;
class iGUIComponent;
struct sHudState;

// One sparkling scene object.
struct HudSparkle {
    int groupId = -1;                      // the group of the sparkle window
    int componentId = -1;                  // the sparkle window's id
    int kind = 0;                          // 0 lives while the watched window is visible,
                                           // 1 while it is enabled, 2 while either holds
    float period = 4.0f;                   // seconds between two pops of this entry
    iGUIComponent* sparkleWindow = nullptr;
    iGUIComponent* watchedWindow = nullptr;
    float phase = 0.0f;                    // seconds since the entry last popped
    int watchedGroupId = -1;               // so a window gone with its group is never read
};

// Sparkles that scenes ask for on their objects: at most one pops per frame anywhere, and at
// least the spacing apart, and only in groups that are shown and take input.
class cSparkleList {
public:
    static constexpr int kCapacity = 64;

    cSparkleList(sHudState& state, cHudTextureSource& textures);

    // The entry of this sparkle window (a window sparkles once), or the new one.
    HudSparkle* Add(iGUIComponent* sparkleWindow, iGUIComponent* watchedWindow, int kind, float x, float y,
                    float period, float scale);
    void Update();
    void ResetSpacing() { m_spacingTimer.Reset(); }

    // 107067, 107068 and 107074.
    void Pop(iGUIComponent* sparkleWindow);
    static void PopEnd(cGUITransform* transform);
    void Stop(iGUIComponent* sparkleWindow);

    const std::vector<HudSparkle>& Entries() const { return m_entries; }

private:
    bool Lives(const HudSparkle& entry) const;

    sHudState& m_state;
    cHudTextureSource& m_textures;
    std::vector<HudSparkle> m_entries;
    std::vector<int> m_shownIds;
    std::vector<char> m_shownActive;
    cTimer m_spacingTimer;
};
