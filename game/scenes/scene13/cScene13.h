#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <string>
#include <vector>

class cHotlink;
class cWindow;

// Scene 13, the lake with the gazebo: two swans that cross the lake and come back from the
// other side (their side and places kept in the record as a short text), the ladder behind two
// ferns, the chest with the star lock and its close-up, the collectible figures, the way to
// scene 61, and the sky, ripples, swaying tree and falling petals that keep it alive.
class cScene13 : public cHandBuiltScene {
public:
    // Views (group 133900 + k).
    static constexpr int kLake = 0;
    static constexpr int kChestView = 1;

    // Bits of the scene record.
    static constexpr int kBitGreeted = 0;
    static constexpr int kBitFernPushed = 1; // + fern n, 0-1

    // Private steps (ScenePrivateEvent(13, k)).
    enum : int {
        kSwim = 0,
        kDialogue = 1,
        kLadderClick = 2,
        kFernPush = 3,
        kGlintUp = 4,
        kGlintDown = 5,
        kChestClick = 6,
        kCollectible1 = 7,
        kCollectible2 = 8,
        kCollectible3 = 9,
        kCollectible4 = 10,
        kLockClick = 11,
        kChestOpens = 12,
        kPearlsClick = 13,
        kStickyHandClick = 14,
        kBackCheck = 15,
        kStepCount = 16
    };

    // Inventory objects.
    static constexpr int kLadder = 500048;
    static constexpr int kMetalStar = 500052;
    static constexpr int kStickyHand = 500053;
    static constexpr int kPearls = 500054;
    static constexpr int kCloseUp61Item = 500030;

    static constexpr int kSpeakerDialogue = 5013;
    static constexpr int kPetalCount = 110;

    // Swan pictures: side 0 swims to the left (10, 11), side 1 to the right (12, 13).
    static constexpr int kSwanLeft0 = 10;
    static constexpr int kSwanLeft1 = 11;
    static constexpr int kSwanRight0 = 12;
    static constexpr int kSwanRight1 = 13;

    // The swans' text: "L" or "R", then the x of the side's two swans in whole logical pixels.
    struct sSwans {
        int side = 1;
        int x1 = 200;
        int x2 = 170;
    };
    // False unless the text is three comma-separated fields, the first beginning with 'L' or
    // 'R', the others whole numbers in -120..710.
    static bool ParseSwansText(const std::wstring& text, sSwans& out);
    // Any float is written as a whole number of the int range (NaN as 0), so the text never
    // outgrows its fields.
    static std::wstring FormatSwansText(int side, float x1, float x2);

    cScene13();
    ~cScene13() override;

    void Init() override;
    void Start() override;
    void Update() override;

    int GetSwanSide() const { return m_side; }
    bool IsSwanSwimming(int index) const { return index >= 0 && index < 2 && m_swimming[index] != 0; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;

private:
    void BuildLake();
    void BuildLakeAreas();
    void BuildPetals();
    void BuildChestView();
    void BuildSpeaker();

    void Fade(int k, int id, float from, float to, float seconds);

    void RestoreSwans();
    void PlaceSwan(int id, float px, float py);
    void ShowSide();
    void SwimStep(int index);
    void WriteSwansText();
    void ClickLadder(void* data, int param);
    void PushFern(int n);
    void ClickLock();
    void OpenChest();
    void TakeFromChest(int item, int other, void* data, int param);
    void FoundCollectible(void* data, cTexture* picture, int number);
    void AddHints();
    bool FernsPushed() const;

    int Step(int k) const { return GetPrivateEvent(k); }

    cVideo m_speaker;
    // Of the visit.
    cMeshRipple* m_ripple = nullptr;
    std::vector<cVFXFloatingParticle*> m_petals;
    std::vector<Vec2> m_petalPolygon;
    // The sway clock runs from the first Update for the whole game.
    cTimer m_effectsClock;
    bool m_shadowRestTaken = false;
    Vec2 m_shadowRest;
    int m_side = 1;
    int m_swimming[2] = {1, 1};
};
