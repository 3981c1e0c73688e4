#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cEmitter;
class iGUIComponent;

// Scene 65 beside the grindstone glade (scene 18): a hidden-object round of twenty objects in
// ten pairs. A click selects an object, which rocks; a click on its partner flies both to their
// midpoint, spins and fades them, and the pair counts as one find. Six task panels name three or
// four pairs each; a panel whose pairs are all matched flashes, fades and lights the next of six
// marks. The scene file pairs the windows (equal tags), turns their clicks into the click event
// and starts pair mode; once nothing is left to find it ends the round.
class cScene65 : public cHiddenObjectScene {
public:
    static constexpr int kGuid = 185900;
    static constexpr int kParent = 18;
    // Scene 18's map-interest bit that points here while the round is open.
    static constexpr int kParentMapBit = 5;
    // The round: the ten windows the scene file lists as objects (one of each pair, layer 1).
    static constexpr int kRoundCount = 10;
    static constexpr int kRoundSet = 1;

    // Components of the scene file.
    static constexpr int kFirstObject = 109;
    static constexpr int kLastObject = 128;
    static constexpr int kObjectCount = kLastObject - kFirstObject + 1;
    static constexpr int kOverlayOffset = 1000;    // glow overlays 1109-1128
    static constexpr int kSparkAreaOffset = 1500;  // sparkle areas 1609-1628
    static constexpr int kFirstPanel = 102;
    static constexpr int kLastPanel = 107;
    static constexpr int kPanelFlashOffset = 3000; // 3102-3107
    static constexpr int kFirstMark = 1100;
    static constexpr int kLastMark = 1105;
    static constexpr int kRoundComplete = 108;     // also the mark after all six
    static constexpr int kMarkFlashOffset = 1800;  // 2900-2905, 1908
    static constexpr int kSparkle = 1001;
    // The HUD's hint button: a deselection over it keeps the selection for the hint.
    static constexpr int kHudHintButton = 30;

    // Events of the scene file's objects and the scene's own steps (data null, param n = a
    // component of the group unless said otherwise).
    static constexpr int kEnable = 16001;
    static constexpr int kDisable = 16002;
    static constexpr int kShow = 16003;
    static constexpr int kHide = 16004;
    static constexpr int kAdditive = 16005;
    static constexpr int kBlended = 16006;
    static constexpr int kFlashOut = 16007;
    static constexpr int kFlashIn = 16008;
    static constexpr int kFlashDone = 16009;
    static constexpr int kFadeIn = 16010;
    static constexpr int kFadeOut = 16011;
    static constexpr int kObjectClick = 16012;
    static constexpr int kRockStep = 16013;   // data: the swing's sign (+1, -1)
    static constexpr int kPairDone = 16021;
    static constexpr int kGlowOn = 16024;
    static constexpr int kMarkStep = 16025;   // data: the mark's id, param: the step
    static constexpr int kPanelStep = 16026;  // data: the panel's id, param: the step
    static constexpr int kNothingLeft = 16027; // to the scene file: the last pair is found
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16027;
    static constexpr int kPairModeOn = 109000;
    static constexpr int kPairModeOff = 109001;
    static constexpr int kSwallowed = 109002;
    static constexpr int kRoundOver = 109003;
    static constexpr int kClearParentMark = 109004;
    static constexpr int kMatchWithSound = 109005;
    static constexpr int kSelectWithSound = 109006;
    static constexpr int kDeselect = 109007;
    static constexpr int kObjectEventsFirst = 109000;
    static constexpr int kObjectEventsLast = 109007;

    // Sounds.
    static constexpr int kSelectSound = 124;
    static constexpr int kMatchSound = 125;
    static constexpr int kTaskSound = 497;
    static constexpr int kAmbience = 105008;
    static constexpr int kFootsteps = 0;

    // Bit of the record: the round is over (set by kRoundOver).
    static constexpr int kBitRoundOver = 0;
    // The error line of a missing "task%i" text after a pair.
    static constexpr int kMissingTaskTextLine = 837;

    static constexpr float kRockingDegrees = 15.0f;
    static constexpr int kTasks = 6;
    static constexpr int kTaskSlots = 4;
    using Task = std::array<int, kTaskSlots>;

    cScene65();

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;
    // Resumes the round from the record (a found object's partner goes with it) or draws it.
    void PrepareHiddenObjects() override;

    bool IsPairMode() const { return m_pairMode; }
    int GetSelected() const { return m_selected; }
    const Task& GetTask(int index) const { return m_tasks[static_cast<std::size_t>(index)]; }
    float GetRockingAngle() const { return m_rockingAngle; }
    // The scene pixel an object rocks about, as a world point; (0, 0) for another id.
    Vec2 GetPivot(int objectId) const;
    cEmitter* GetSparkle() const { return m_sparkle; }

    // The other object window with the same tag, scanning 128 down to 109; -1 when none.
    int FindPartner(int objectId) const;
    int CountTaskObjects(int task) const;
    // The first hidden mark of 1100-1105, 108 when all six show.
    int NextTaskMark() const;
    // The window the round lists for the pair of an object.
    int RoundObjectOf(int objectId);

    // Scene 18's door leads here until it is visited.
    static bool WasVisited() { return WasSceneVisited(65); }

protected:
    bool IsRoundOffered() const override;
    void OnAllRoundsDone() override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    static bool IsObject(int id) { return id >= kFirstObject && id <= kLastObject; }
    iGUIComponent* Object(int id) const;
    iGUIComponent* Overlay(int id) const;

    void SetUpPairs();
    void MakeSparkle();
    void OnObjectClick(int objectId);
    void SelectObject(int objectId);
    void DeselectObject();
    void MatchPair(int objectId);
    void RockStep(int sign, int objectId);
    void OnPairDone(int objectId);
    void MarkStep(int mark, int step);
    void PanelStep(int panel, int step);
    void TaskBubble(int param);
    // No hint rows: a selected object's partner, else the framework's hint chain.
    bool AnswerHint();
    void EndRound();
    void GlowPass();
    void ShowRoundOver();
    void ApplyToComponent(int eventId, int id);

    bool m_pairMode = false;
    int m_selected = -1;
    std::array<Task, kTasks> m_tasks{};
    float m_rockingAngle;
    std::array<Vec2, kObjectCount> m_pivots{};
    // The visit's windows, looked up once after the scene file is loaded.
    std::array<iGUIComponent*, kObjectCount> m_objects{};
    std::array<iGUIComponent*, kObjectCount> m_overlays{};
    cEmitter* m_sparkle = nullptr;
};
