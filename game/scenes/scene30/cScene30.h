#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

#include <array>

// Scene 30: the statue location, drawn from its "scene.mis" and "animations.anim". Many
// pieces of the picture float, drifting a few pixels and back, over and over. The player takes
// the umbrella, reads two comment spots and finds a collectible piece; the statue's close-up
// (group 20000) takes the three crystal stars in any socket, comes alive and gives up the
// power stick. The scene has no exit of its own: the back button leads to scene 34.
//
// Everything shown is derived from the record and the bag by the refresh routines, so running
// them again changes nothing that is right.
class cScene30 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 150900;
    static constexpr int kStatueGroup = 20000;

    // Scene-record bits.
    enum : int {
        kBitSocket1 = 1,
        kBitSocket2 = 2,
        kBitSocket3 = 3,
        kBitActivated = 4,
        kBitPiece = 13,
        kBitIntroSeen = 15, // set by the scene's data
    };

    // Object events of the scene files and of the spots the code sets.
    enum : int {
        kEvtOpenStatue = 16001,
        kEvtFloat = 16003,
        kEvtFloatPairFirst = 16004,
        kEvtFloatPairLast = 16008,
        kEvtUmbrella = 16009,
        kEvtComment = 16010,
        kEvtStatueBody = 16011,
        kEvtSocket1 = 16012,
        kEvtSocket2 = 16013,
        kEvtSocket3 = 16014,
        kEvtFlashComment = 16015,
        kEvtLastObjectEvent = 16016,
        kEvtTakeStick = 170001,
    };

    // Inventory objects.
    static constexpr int kUmbrella = 500125;
    static constexpr int kStars[] = {500151, 500152, 500153};
    static constexpr int kPowerStick = 500154;

    // Sounds: the comment's flash, the statue's comment, a star put in, the first activation.
    enum : int {
        kCommentSound = 435,
        kStatueSound = 436,
        kStarSound = 437,
        kActivationSound = 438,
    };

    // The single floating windows and the pairs.
    static constexpr int kFirstFloat = 112;
    static constexpr int kLastFloat = 138;

    // The statue: three sockets that take any crystal star, the activation once all three are
    // in (sound 438 and action 109 the first time, action 106 later) and the power stick.
    class Statue : public cSceneCloseUp<cScene30> {
    public:
        Statue() : cSceneCloseUp(kStatueGroup) {}
        void Start() override;
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void PutStar(int socket);
        void TakeStick();
    };

    cScene30();

    void Start() override;
    void Stop() override;

    // Brings the location in line with the record and the bag.
    void RefreshScene();
    void ShowCollectible();
    void SetBackTarget();
    // All three crystal stars have been used.
    bool AreAllStarsUsed() const;
    bool HasAnyStar() const;
    bool IsSocketFilled(int socket) const;

    Statue* GetStatue() const { return m_statue; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    void OnCollectibleClick(int eventId, void* data);
    void FlashComment(int param);
    void StartFloats();
    // One float of the event: a single window (param) or a pair.
    void Float(int eventId, int param);
    void FloatWindow(int id, Vec2 offset, float seconds);
    static Vec2 FloatOffset(float rangeX, float rangeY);

    Statue* m_statue = nullptr;
    // Where each floating window (112-160) rests this visit: a float always starts there, so
    // one cut short by another never moves the picture's resting place.
    static constexpr int kLastFloatingWindow = 160;
    std::array<Vec2, kLastFloatingWindow - kFirstFloat + 1> m_home{};
    std::array<bool, kLastFloatingWindow - kFirstFloat + 1> m_homeKnown{};
};
