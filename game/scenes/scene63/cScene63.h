#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <memory>

class cPhysicsBody;
class cPhysicsJoint;
class cPhysicsWorld;

// Scene 63: the tilting maze in the stone gate beside scene 15. The three missing stones are
// placed from the bag; the cover and stones fade, the shutters open and the ball drops into
// the maze. Pressing the right or left half turns the maze while the ball rolls; a ball that
// leaves through the gap at the bottom solves it, and every way out leads back to scene 15.
class cScene63 : public cHandBuiltScene {
public:
    static constexpr int kMain = 0;

    // Private steps (ScenePrivateEvent(63, k) = 183000 + k). For kOpening .. kBallIn a param
    // of 0 runs the step without animation.
    enum : int {
        kMazeClick = 0,
        kOpening = 1,
        kStonesFade = 2,
        kShuttersOpen = 3,
        kShuttersClose = 4,
        kBallIn = 5,
        kBallRelease = 6,
        kLive = 7,
        kNothing = 8,
        kTurnStart = 9,
        kTurnStop = 10,
        kWinLeave = 11,
        kLeave = 12,
    };

    // Windows of group 183900.
    enum : int {
        kBall = 5,
        kShutterFirst = 6,
        kShutterMask = 10,
        kMaze = 12,
        kStoneFirst = 13, // 13, 14, 15 for the three stones of the bag
        kStoneFixed = 16,
        kCover = 17,
        kGateFirst = 20,
        kRook = 24,
        kRightHalf = 25,
        kLeftHalf = 26,
        kMazeArea = 0,
        kDustFirst = 27,
    };

    static constexpr int kStone1 = 500050;
    static constexpr int kStone2 = 500059;
    static constexpr int kStone3 = 500060;

    static constexpr int kStoneSound = 313;
    static constexpr int kOpenSound = 314;
    static constexpr int kSoftHitSound = 315;
    static constexpr int kHardHitSound = 316;
    static constexpr int kTurnSound = 317;
    static constexpr int kWinSound = 318;

    static constexpr float kTurnSpeed = 3.141592654f / 3.0f;
    static constexpr float kHomeSpeed = 3.141592654f;
    // Physics units are logical pixels about the maze centre, y down.
    static constexpr int kCentreX = 510;
    static constexpr int kCentreY = 330;
    static constexpr float kWinDistance = 320.0f;
    // The longest frame the world steps by: ten substeps of it move the fastest ball less than
    // its radius, so a stalled frame cannot carry it through a wall.
    static constexpr float kLongestFrame = 1.0f / 30.0f;

    cScene63();
    ~cScene63() override;

    void Init() override;
    void Start() override;
    void Update() override { StepWorld(); }
    void Release() override;

    // The world of the visit (null outside one), for the tests.
    bool HasWorld() const { return m_world != nullptr; }
    bool IsLive() const { return m_live; }
    bool IsBallPinned() const { return m_pin != nullptr; }
    float GetMazeAngle() const;
    float GetMazeAngularVelocity() const;
    Vec2 GetBallPosition() const;
    cPhysicsBody* Ball() const { return m_ballBody; }
    cPhysicsBody* MazeBody() const { return m_mazeBody; }
    // The begin callback of a ball-wall contact; always true.
    bool OnBallHitWall();

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    void OnPuzzleSkipped() override { Skip(); }
    void OnPuzzleReset() override;

private:
    void BuildWindows();
    // The solved test, the board and the opening's run.
    void DefinePuzzle();
    void PlaceStone(int item);
    void Opening(int param);
    void StonesFade(int param);
    void ShuttersOpen(int param);
    void ShuttersClose();
    void BallIn(int param);
    void GoLive();
    void TurnStart(void* area);
    void TurnStop();
    void Win();
    void Skip();
    void Reset();
    bool AllStonesUsed() const;
    void TurnShutters(float fromDegrees, float toDegrees, float seconds);
    void PlaceBallWindow();

    void BuildWorld();
    void StepWorld();
    void DestroyWorld();
    void PinBall();
    void ReleaseBall();
    void StopMaze(float angularVelocity);

    std::unique_ptr<cPhysicsWorld> m_world;
    cPhysicsBody* m_mazeBody = nullptr;
    cPhysicsBody* m_ringBody = nullptr;
    cPhysicsBody* m_ballBody = nullptr;
    cPhysicsJoint* m_pin = nullptr;
    bool m_live = false;
    int m_openingRun = -1;
    bool m_announced = false;
    cTimer m_frameTimer;
    cTimer m_hitTimer;
    bool m_hitTimerMade = false;
};
