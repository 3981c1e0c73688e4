#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "game/scenes/scene14/ButterflyPath.h"
#include "platform/gfx/Math.h"

#include <array>

class cTexture;
class iGUIComponent;

// The wing beat of one state: a half-period in seconds and the two angles (radians) the wings
// swing between. `spare` is drawn like the others and never used.
struct ButterflyFlapParams {
    float halfPeriod = 0.0f;
    float spare = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
};

// The three pictures of a butterfly colour and the logical pixels their windows are placed at.
struct ButterflyKind {
    int kind;
    const wchar_t* body;
    int bodyX, bodyY;
    const wchar_t* leftWing;
    int leftX, leftY;
    const wchar_t* rightWing;
    int rightX, rightY;
};

// One butterfly of scene 14's garden: a body and two wings drawn with a 3D transform. It
// flaps by tweening the x of an invisible flap driver window (the wing angle) in a chain of
// callbacks to itself, and flies by tweening the x of a progress driver window from 0 to 1
// along its path. Its windows belong to its group; its callbacks are EVT_CALLBACK events.
class Butterfly : public CallbackTarget {
public:
    enum eState { kIdle = 0, kResting = 1, kFlying = 2 };
    enum eCallback { kFlapUp = 0, kFlapDown = 1, kTakeOff = 2, kVanish = 3 };
    static constexpr float kFlightSeconds = 4.0f;
    static constexpr int kKindCount = 5;
    static const ButterflyKind kKinds[kKindCount];
    // The kind row of the kind, or null.
    static const ButterflyKind* FindKind(int kind);

    // Defaults and new flap parameters; the state is kept. (Reset in both descriptions.)
    Butterfly& Reset();
    // The flap driver (number x 10 + 1101) and the progress driver (+ 1102) in the group.
    // (Also called CreateDrivers.)
    Butterfly& CreateDriverWindows(int groupId);
    // Windows number x 10 + 1108, 1109, 1110 at the logical pixel, of the texture's size.
    // (Also called SetBody, SetLeftWing, SetRightWing.)
    Butterfly& CreateBody(cTexture* texture, int x, int y);
    Butterfly& CreateLeftWing(cTexture* texture, int x, int y);
    Butterfly& CreateRightWing(cTexture* texture, int x, int y);
    // 1 starts the resting beat, 2 the flying one; other values are only stored.
    // (Also called SetMode.)
    void SetState(int state);
    // The pose of this frame: the seat, or the point of the flight path in state 2.
    // (Also called Update.)
    void UpdateFrame(float time, int unused);
    // The flight spline of one field at progress t starting from `start` (ButterflyPath.h).
    float SamplePath(float t, float start, ButterflyField field) const;

    void OnCallback(int param) override;

    // Seat pose and colour (kind included).
    void SetSeat(const ButterflySeat& seat);
    void SetPath(const ButterflySeat* path, int length);
    void SetNumber(int number) { m_number = number; }
    void SetScale(float scale) { m_scale = scale; }
    // The windows died with their group: nothing may reach them any more.
    void ForgetWindows();

    int GetKind() const { return m_kind; }
    int GetNumber() const { return m_number; }
    int GetGroup() const { return m_group; }
    int GetState() const { return m_state; }
    float GetScale() const { return m_scale; }
    const ButterflySeat* GetPath() const { return m_path; }
    int GetPathLength() const { return m_pathLength; }
    const ButterflyFlapParams& GetRestingFlap() const { return m_resting; }
    const ButterflyFlapParams& GetFlyingFlap() const { return m_flying; }
    iGUIComponent* GetBody() const { return m_body; }
    iGUIComponent* GetLeftWing() const { return m_leftWing; }
    iGUIComponent* GetRightWing() const { return m_rightWing; }
    iGUIComponent* GetFlapDriver() const { return m_flapDriver; }
    iGUIComponent* GetProgressDriver() const { return m_progressDriver; }

private:
    iGUIComponent* CreatePicture(cTexture* texture, int x, int y, int offset, cTexture*& keptTexture);
    void MoveDriver(iGUIComponent* driver, float to, float seconds, int easing);
    // The body's and the wings' matrices for a pose and wing angle, made again only when one of
    // them changed: a seated butterfly keeps its pose for good.
    void Pose(const std::array<float, 6>& pose, float flap);

    int m_kind = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    int m_red = 255;
    int m_green = 255;
    int m_blue = 255;
    int m_number = -1;
    int m_group = -1;
    iGUIComponent* m_body = nullptr;
    iGUIComponent* m_leftWing = nullptr;
    iGUIComponent* m_rightWing = nullptr;
    cTexture* m_bodyTexture = nullptr;
    cTexture* m_leftWingTexture = nullptr;
    cTexture* m_rightWingTexture = nullptr;
    int m_state = kIdle;
    float m_scale = 1.0f;
    iGUIComponent* m_flapDriver = nullptr;
    const ButterflySeat* m_path = nullptr;
    int m_pathLength = -1;
    iGUIComponent* m_progressDriver = nullptr;
    ButterflyFlapParams m_resting;
    ButterflyFlapParams m_flying;
    // What the matrices were made from (x, y, pitch, yaw, roll, scale and the wing angle), by
    // bit pattern; none until the first frame.
    bool m_posed = false;
    std::array<float, 6> m_posedFrom{};
    float m_posedFlap = 0.0f;
    plat::Matrix m_bodyMatrix;
    plat::Matrix m_leftMatrix;
    plat::Matrix m_rightMatrix;
};
