#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

// Scene 35: the eye room behind the door of scene 33, drawn from its "scene.mis" and
// "animations.anim". The emerald pyramid goes on its spot in the eye close-up, the pyramid's
// animation opens the lids and the eye of truth can be taken. The way on leads into scene 48's
// vine puzzle until that is solved and the clock pendulum found; then the exit to scene 36
// opens and the map shows scenes 36, 51 and 37. Two sound areas, three collectible pieces and
// a hidden figure. The back button leads to scene 33.
//
// Progress lives in the bag (pyramid used, eye found, pendulum found) and in record 48's
// solved bit; the refresh routines derive everything shown from them, so running them again
// changes nothing that is right.
class cScene35 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 155900;
    static constexpr int kEyeGroup = 20110;

    // Scene-record bits.
    enum : int {
        kBitFigure = 0,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
        kBitPiece3 = 15,
    };

    // Object events of the scene files and of the spots the code sets.
    enum : int {
        kEvtOpenEye = 16001,
        kEvtPyramidSpot = 16002,
        kEvtTakeEye = 16003,
        kEvtEyeComment = 16004,
        kEvtRefresh = 16005,
        kEvtHiddenFigure = 16006,
        kEvtSoundArea = 108081,
    };

    // Inventory objects.
    static constexpr int kEyeOfTruth = 500018;
    static constexpr int kEmeraldPyramid = 500019;
    static constexpr int kClockPendulum = 500100;

    // Sounds of the folder.
    static constexpr int kSoundArea = 368;
    static constexpr int kSoundPyramid = 369;
    static constexpr int kSoundEye = 370;

    // Actions of "animations.anim".
    static constexpr int kActionPyramid = 100;
    static constexpr int kActionFigure = 101;
    static constexpr int kActionPyramidIdle = 102;

    // The two click areas Init adds to the location.
    static constexpr int kSoundAreas[] = {12212, 12213};

    // The eye close-up (group 20110): the pyramid's spot, its comment spot and the eye's spot.
    class Eye : public cSceneCloseUp<cScene35> {
    public:
        Eye() : cSceneCloseUp(kEyeGroup) {}
        void Start() override;
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void UsePyramidSpot();
        void TakeEye();
    };

    cScene35();

    void Init() override;
    void Start() override;
    void OnEvent(int eventId, void* data, int param) override;

    // The location's ways, pictures, sparkles and map marks from the bag and record 48.
    void RefreshScene();
    // The back target and the HUD's location mode.
    void EnterLocationMode();
    // The collectible pieces not yet found become clickable.
    void ShowCollectibles();
    // 172300-172302: the piece's bit and its flight to the book.
    void OnCollectibleClick(int eventId, void* data, int param);

    Eye* GetEye() const { return m_eye; }

protected:
    void CreateObjects() override;

private:
    void PlayAreaSound();
    void FindFigure(void* data);
    void SetHintRows();

    Eye* m_eye = nullptr;
};
