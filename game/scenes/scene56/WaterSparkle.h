#pragma once
#include "Engine/dev/core/CallbackTarget.h"

class cTexture;
class iGUIComponent;

// One glint on the water of scene 56: a glow window that grows and shrinks, bobs, swings and
// flickers on four sine waves, and an invisible master window whose alpha fades the whole
// glint in and out. Fading the master goes through a callback (0 out, 1 in), so a set of
// glints can be hidden at once or shown after a delay.
class WaterSparkle : public CallbackTarget {
public:
    // One table row: the centre in logical pixels and the four waves.
    struct sRow {
        float centreX, centreY, baseAngle;
        float scalePeriod, scalePhase, minScale, maxScale;
        float bobPeriod, bobPhase, bobHeight;
        float swingPeriod, swingPhase, swingAmplitude;
        float alphaPeriod, alphaPhase, minAlpha, maxAlpha;
    };

    // The rows of the glints in the bowl (36) and in the basin (158).
    static const sRow* BowlRows();
    static const sRow* BottomRows();
    static constexpr int kBowlCount = 36;
    static constexpr int kBottomCount = 158;

    void Fill(int groupId, int index, const sRow& row);
    // Its glow window 2 x index + 26 with the texture (hidden when it is the null texture) and
    // its master window 2 x index + 27.
    void Create(cTexture* texture);
    // Places the glow's centre on the row's centre and sets the master's alpha.
    void Place(float masterAlpha);
    // The waves at the scene time t in seconds.
    void Update(float t);
    void OnCallback(int param) override;
    // The windows went with their group.
    void Forget();

    int GetIndex() const { return m_index; }
    iGUIComponent* GetGlow() const { return m_glow; }
    iGUIComponent* GetMaster() const { return m_master; }
    const sRow& GetRow() const { return m_row; }

private:
    int m_groupId = 0;
    int m_index = 0;
    sRow m_row{};
    iGUIComponent* m_glow = nullptr;
    cTexture* m_texture = nullptr;
    iGUIComponent* m_master = nullptr;
};
