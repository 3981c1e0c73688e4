#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <string>
#include <vector>

class cSOCursorHelper;

// Scene 48: the vine puzzle in front of the gate behind scene 35. Sixteen knots hold
// twenty-three vines; the player drags the free knots until no vine crosses another or the
// frame of the gate. Then knots and vines wither, the four telescoping vine arms that bar the
// gate pull back, the clock pendulum can be taken and a passage leads on to scene 36. The back
// button leads to scene 35.
//
// The pictures, the arms and the actions come from "scene.mis" and "animations.anim"; the
// graph of knots, vines and leaves is built in code on every Start. The knots' positions live
// in the record's puzzle-state text after every drop.
class cScene48 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 168900;
    static constexpr int kParentScene = 35;
    static constexpr int kBitSolved = 0;
    static constexpr int kClockPendulum = 500100;

    // Object events of the knots, leaves, spots and of the scene's own chains.
    enum : int {
        kEvtPuzzleClick = 16001, // the puzzle area and the leaves; the actions may answer it
        kEvtPickKnot = 16002,    // param: the knot number
        kEvtKnotDown = 16003,
        kEvtKnotFlewHome = 16004,
        kEvtSolved = 16005,
        kEvtEnableKnots = 16006,
        kEvtDisableKnots = 16007,
        kEvtTakePendulum = 16008,
        kEvtWither = 16009,
        kEvtPassage = 16010,
        kEvtPull = 16011,
        kEvtWitherDone = 16012,
        kEvtLast = 16013,
    };

    // Components of group 168900.
    enum : int {
        kVinesAfter = 101,
        kKnotsBefore = 166,
        kPuzzleArea = 169,
        kPendulumPicture = 171,
        kPendulumSpot = 172,
        kPassage = 173,
        kPullArea = 189,
        kPendulumSparkle = 5172,
    };
    static constexpr int kFirstVine = 2000;
    static constexpr int kFirstLeaf = 4000;
    static constexpr int kKnotCount = 16;
    static constexpr int kVineCount = 23;

    // Sounds of the folder.
    enum : int {
        kSoundPull = 402,
        kSoundPick = 403,
        kSoundDrop = 404,
        kSoundSolved = 405,
    };

    // Private steps (ScenePrivateEvent(48, k)).
    enum : int {
        kStepClearIgnoreRects = 0,
    };

    // The knots' top-left corners in world units, knots 1-16.
    static constexpr const wchar_t* kDefaultLayout =
        L"0.0248,-0.1572;-0.5676,0.4338;-0.4263,0.5992;-0.0684,0.6247;-0.3315,-0.1045;0.3436,-0.0805;"
        L"-0.3932,0.4232;0.2023,0.4413;-0.6158,0.0113;0.3375,0.4849;-0.1000,0.3812;-0.5496,-0.2067;"
        L"0.3570,-0.2172;-0.0248,0.1992;0.4593,0.1556;-0.8412,0.1781;";

    // The gate's frame in scene pixels, corner to corner and back to the first.
    static constexpr int kBorder[4][2] = {{398, 153}, {380, 722}, {859, 723}, {843, 118}};

    struct Knot {
        int number = 0; // 1-16
        bool fixed = false;
        int component = 0; // 166 - number
        std::vector<int> vines; // indexes into the vine list
    };
    struct Leaf {
        int component = 0;
        int variant = 0; // 0-4
        float t = 0.0f;  // place along the vine, 0-1
        float turn = 0.0f;
    };
    struct Vine {
        int index = 0;
        int component = 0; // 2000 + index
        int knotA = 0;
        int knotB = 0;
        std::vector<Leaf> leaves;
    };

    // One telescoping arm: two ends and the vine picture stretched between them.
    struct Arm {
        int endA = 0;
        int endB = 0;
        int vine = 0;
        Vec2 startA{};
        Vec2 startB{};
        Vec2 vineCentre{};
        Vec2 vineSize{};
        float restLength = 0.0f;
        int direction = 1; // 1: A stays, B moves; 0: B stays, A moves
        Arm* next = nullptr;
    };
    static constexpr int kArmCount = 4;
    static constexpr float kPullSeconds = 1.0f;
    static constexpr float kOpenSeconds = 2.0f;
    static constexpr float kMinExtension = 0.15f;

    cScene48();

    // What scene 35 reads of its record: the vine puzzle is solved.
    static bool IsVinePuzzleSolved() { return SceneRecordBit(48, kBitSolved); }

    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;

    // --- The graph ---
    void BuildGraph();
    void AddKnot(int number, int component, bool fixed);
    void AddVine(int a, int b);
    void AddLeaf(Vine& vine, int variant, float t);
    void AddRandomLeaves(Vine& vine, int count);
    void UpdateVine(const Vine& vine);
    // How far a leaf at t stands off its vine, in units of 32 pixels upward.
    static float LeafLift(float t);
    bool VinesCross() const;
    bool CrossesBorder() const;
    // The knots built and no vine crossing another or the gate's frame.
    bool IsUntangled() const;
    // A layout text in the saved form with the free knots where no vine crosses: the default
    // layout with each free knot moved as the play-through moves it.
    static std::wstring SolvedLayoutText();
    void SaveLayout();
    void LoadLayout();

    // --- Puzzle mode and view ---
    void SetBackTarget();
    void EnterPuzzleMode(const wchar_t* key, bool resetButton);
    void UpdateView();

    // --- The gate's arms ---
    void MakeArm(Arm& arm, int endA, int endB, int vine, int direction, Arm* next);
    void SetArmExtension(Arm& arm, float x);
    void UpdateArmVisual(const Arm& arm);
    void InitArms(bool solved);
    void AnimateGate();

    const std::vector<Knot>& GetKnots() const { return m_knots; }
    const std::vector<Vine>& GetVines() const { return m_vines; }
    const Arm& GetArm(int i) const { return m_arms[i]; }
    const cSOCursorHelper* GetDragObject() const { return m_drag; }
    bool IsOpening() const { return m_opening; }
    bool IsPulling() const { return m_pulling; }
    bool IsWithering() const { return m_withering; }
    // The centre of knot 1-16's window; (0, 0) without it.
    Vec2 KnotCentre(int number) const;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void PickKnot(int number);
    void PutKnotDown();
    void PutKnotBack();
    void Solve();
    void Wither();
    void Pull();
    void EnableKnots(bool on);
    bool MouseOverKnot() const;
    iGUIComponent* KnotComponent(int number) const;
    void SetScene35Mark(bool on);
    void ClearGraph();
    // The drag's run, the solved test, the board and the texts the soak reads.
    void DefinePuzzle();

    std::vector<Knot> m_knots;
    std::vector<Vine> m_vines;
    int m_nextLeaf = kFirstLeaf;
    cSOCursorHelper* m_drag = nullptr; // owned by the object manager
    Vec2 m_border[4]{};
    float m_tolerance = 0.0f;

    Arm m_arms[kArmCount];
    bool m_opening = false;
    bool m_pulling = false;
    bool m_withering = false;
    int m_dragRun = -1;
    cTimer m_gateTimer;
};
