#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene49/rockTempleHall.h"
#include "platform/gfx/Math.h"

#include <memory>
#include <span>
#include <vector>

// Scene 49: the star figure puzzle, a close-up of scene 31's rock temple hall. Ten star
// figures come one after another, each turned in depth so that its stars and lines make no
// shape; the mouse turns it, and at one hidden point it faces the viewer, settles, shows its
// constellation drawing and dissolves into the next. After the tenth the lens is given.
// Nothing of the progress through the figures is kept: every unsolved visit starts again at
// figure 1. The back button leads to scene 31.
//
// The pictures, stars, frame and counter marks come from "scene.mis"; the view (CSO3DView)
// places them, and makes the line and dust windows, every visit.
class cScene49 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 169900;
    static constexpr int kParentScene = rockTempleHall::kHallScene;
    static constexpr int kBitSolved = 0;
    // Scene 31's marker on the travel map for this puzzle.
    static constexpr int kHallMapInterest = 1;
    static constexpr int kLens = 500164;

    // What other scenes read of its record: scene 31 asks whether its puzzle is done.
    static bool IsPuzzleDone() { return SceneRecordBit(49, kBitSolved); }

    // Object events of the scene and of its own chains.
    enum : int {
        kEvtFirst = 16000,
        kEvtDataA = 16001,
        kEvtDataB = 16002,
        kEvtAligned = 16003,
        kEvtSettled = 16004,
        kEvtDissolve = 16005,
        kEvtNextFigure = 16006,
        kEvtLastFigureDone = 16007,
        kEvtSolved = 16008,
        kEvtTwinkle = 16009,  // param: the star, or -1 for a random one
        kEvtStarGrow = 16010, // param: the star
        kEvtMarks = 16011,    // param: the mark index, or -1 to fade them all
        kEvtMarkDim = 16012,  // param: the mark index
        kEvtMarkLift = 16013, // param: the mark index
        kEvtLast = 16014,
    };
    // Private steps (ScenePrivateEvent(49, k)): the delayed way back, so that leaving cancels it.
    enum : int {
        kGoBackStep = 1,
    };

    // Components of group 169900.
    static constexpr int kFirstFigureComponent = 104;
    static constexpr int kLastFigureComponent = 712;
    static constexpr int kFrame = 713;
    static constexpr int kFirstMark = 716; // the tenth figure's
    static constexpr int kLastMark = 725;  // the first figure's
    static constexpr int kFrontIds[] = {100, 101, 714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 724, 725};
    static constexpr int kFigureCount = 10;

    // Sounds of the folder.
    enum : int {
        kSoundTurning = 264,
        kSoundAligned = 265,
        kSoundAllDone = 266,
    };

    static constexpr float kHalfPi = 1.5707964f;
    static constexpr float kAlignedAngle = 0.017453292f; // one degree
    static constexpr float kSettledAngle = 0.01f;

    // The turning of the figure on show.
    struct FigureRotation {
        cTimer timer; // its frame delta is the step of the turning
        float angleX = 0.0f; // about the horizontal axis
        float angleY = 0.0f; // about the vertical axis
        float targetX = 0.0f;
        float targetY = 0.0f;
        float velocityX = 0.0f;
        float velocityY = 0.0f;
        float maxSpeedX = kHalfPi;
        float maxSpeedY = kHalfPi;
        float smoothX = 0.25f;
        float smoothY = 0.25f;
        Vec2 reference{}; // where the mouse makes both targets zero (world units)
    };

    // The figure as a small 3-D scene on flat windows: every star, the figure's picture and the
    // dust specks are points carried by windows of the group, lines are thin stretched windows
    // of a pool, and a rotation moves every window to its point's turned place.
    class CSO3DView : public iSceneObject {
    public:
        static constexpr int kLinePoolFirst = 2000;
        static constexpr int kMaxLines = 100;
        static constexpr int kDustFirst = 10000;
        static constexpr int kDustCount = 100;
        static constexpr int kLineLayer = 11;
        static constexpr float kLineHeight = 0.0025f;

        struct Point {
            Vec3 model{};  // world units; z is the depth
            Vec3 placed{}; // turned and moved to the centre
            plat::Matrix own;
            plat::Matrix combined;
            iGUIComponent* window = nullptr; // not owned
        };
        struct Line {
            Point* a = nullptr;
            Point* b = nullptr;
            iGUIComponent* window = nullptr; // of the pool, not owned
            int windowId = 0;
        };

        CSO3DView() = default;
        ~CSO3DView() override = default;

        void Start() override;
        void Stop() override;

        // The view turns about the centre (world units).
        void Init3D(Vec2 centre);
        void CreateLinePool();
        // Hides every line's window and forgets the lines.
        void ClearLines();
        // Before a new figure: every line's and every point's window hidden, both lists emptied.
        void Clear();
        // The window is shown and placed by the next update.
        Point* AddPoint(iGUIComponent* window, float x, float y, float z);
        // Null once the pool is used up.
        Line* AddLine(Point* a, Point* b);
        // Radians; R = Rx Ry Rz, then every point and line is placed anew.
        void SetRotation(float angleX, float angleY, float angleZ);
        void UpdatePoints();
        void UpdateLines();

        const std::vector<std::unique_ptr<Point>>& GetPoints() const { return m_points; }
        const std::vector<std::unique_ptr<Line>>& GetLines() const { return m_lines; }
        const plat::Matrix& GetWorld() const { return m_world; }
        const plat::Matrix& GetBaseTranslation() const { return m_base; }

    private:
        // The component of the scene's group, or null (never another one).
        iGUIComponent* Window(int id) const;
        static void PlaceLine(const Line& line);
        void MakeDust();

        std::vector<std::unique_ptr<Point>> m_points;
        std::vector<std::unique_ptr<Line>> m_lines;
        plat::Matrix m_base;
        plat::Matrix m_rotation;
        plat::Matrix m_world;
    };

    cScene49();

    // The figure's picture (its first component) and how many components it has; -1 outside
    // figures 1-10.
    static int GetFigureFirst(int figure);
    static int GetFigureCount(int figure);

    // The location mode toward scene 31, shared with scene 50.
    static void SetBackTarget() { rockTempleHall::SetBackTarget(); }
    void EnterPuzzleMode(const wchar_t* key, bool resetButton);
    void SetupFigure(int figure);
    void BuildLines(int figure);
    // Point indices: 0 the figure's picture, 1.. its stars in id order.
    void AddLineByIndex(int i, int j);
    // Lines between neighbours of each chain; -1 ends a chain.
    void AddPolyline(std::span<const int> chains);

    void Start() override;
    void Stop() override;
    void Update() override;

    CSO3DView* GetView() const { return m_view; }
    int GetFigure() const { return m_figure; }
    bool IsSettling() const { return m_settling; }
    bool IsSettled() const { return m_done; }
    float GetSignA() const { return m_signA; }
    float GetSignB() const { return m_signB; }
    const FigureRotation& GetRotation() const { return m_rotation; }
    float GetLean() const { return m_lean; }
    // The turning sound's level and the volume it was last given.
    float GetTurningLevel() const { return m_levelTimer.GetElapsed(); }
    float GetTurningVolume() const { return m_turningVolume; }

protected:
    void CreateObjects() override;
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void TurnByMouse();
    void Settle();
    void Lean();
    void UpdateTurningSound();
    void Aligned();
    void Dissolve();
    void NextFigure();
    void Solve();
    // What solving writes: the hall's mark cleared, the lens handed out (flying to the bag, or
    // given at once while the visit ends), the solved bit.
    void SolveInRecord(bool flight);
    void Skip();
    void Twinkle(int star);
    void GrowStar(int star);
    void ShowMarks(int k);
    void PulseMark(int k, bool dim);
    void HideFigures();
    void FadeLinesAndDust(float lineSeconds, float dustSeconds);
    // A star of the figure on show picked at random.
    int RandomStar() const;
    bool IsStarOnShow(int id) const;
    // The figure's end run and the solved test.
    void DefinePuzzle();

    cTimer m_fadeInTimer;
    cTimer m_visitTimer;
    cTimer m_levelTimer;
    CSO3DView* m_view = nullptr; // owned by the object manager
    bool m_settling = false;
    bool m_done = false;
    // Skipped this visit, the solved step on its way.
    bool m_skipped = false;
    int m_figure = 1;
    float m_signA = 1.0f;
    float m_signB = 1.0f;
    FigureRotation m_rotation;
    float m_leanTarget = 0.0f;
    float m_lean = 0.0f;
    float m_leanVelocity = 0.0f;
    float m_previousLean = 0.0f;
    float m_turningVolume = 0.0f;
    int m_figureEndRun = -1;
};
