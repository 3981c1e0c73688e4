#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

// Scene 34: the painting room, drawn from its "scene.mis" and "animations.anim". The painting
// has a close-up (group 19000) where the lilly is taken; a spot leads to the bookshelf of
// scene 68, whose two pictures here tell whether all six books stand on it, and once that
// puzzle is solved a passage opens (sound 439, action 105) with an exit to scene 30. A comment
// spot, two collectible pieces (the first glints now and then) and a hidden figure. The back
// button leads to scene 33.
//
// Everything shown is derived from records 34 and 68 by the refresh routines, so running them
// again changes nothing that is right; only the first refresh after scene 68's puzzle plays
// the opening of the passage.
class cScene34 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 154900;
    static constexpr int kPaintingGroup = 19000;
    static constexpr int kSound = 439;

    // Scene-record bits.
    enum : int {
        kBitLillyTaken = 1,
        kBitPassageOpen = 2,
        kBitFigureFound = 3,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
    };

    // Object events of the spots and of the scene files.
    enum : int {
        kEvtToScene68 = 16001,
        kEvtOpenPainting = 16002,
        kEvtFromFiles = 16003,
        kEvtComment = 16004,
        kEvtHiddenFigure = 16005,
        kEvtPiece1 = 172300,
        kEvtPiece2 = 172301,
        kEvtGlint = 172302,
        kEvtTakeLilly = 190000,
        kEvtPaintingComment = 190001,
    };

    // Components of the location.
    enum : int {
        kPassageDoor = 106,
        kShelfFull = 117,
        kShelfPartial = 118,
        kExitTo30 = 148,
        kPaintingSpot = 149,
        kShelfSpot = 150,
        kLillyInPainting = 159,
        kPassageShadow = 161,
        kCommentSpot = 162,
        kPiece1Found = 165,
        kPiece1 = 166,
        kPiece1Glint = 167,
        kPiece2 = 168,
        kPiece2Found = 169,
    };
    // Components of the painting's close-up.
    enum : int {
        kLilly = 155,
        kLillySpot = 157,
        kPaintingCommentSpot = 158,
    };

    // Actions of "animations.anim".
    enum : int {
        kIdleAction = 100,
        kPassageAction = 105,
        kFigureAction = 200,
    };

    // Map interests of record 34.
    enum : int {
        kInterestBookshelf = 0,
        kInterestLilly = 2,
    };

    static constexpr int kLillyItem = 500155;
    static constexpr int kFirstBook = 500111;
    static constexpr int kLastBook = 500116;

    // The painting's close-up: the lilly and a comment. Every back-button click closes it and
    // refreshes the location, whether or not it is open.
    class Painting : public cSceneCloseUp<cScene34> {
    public:
        Painting() : cSceneCloseUp(kPaintingGroup) {}
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
    };

    cScene34();

    void Init() override;
    void Start() override;
    // The bookshelf, the passage, the painting and the comment spot from the records.
    void RefreshScene();
    // The back target to scene 33, puzzle mode and skip off, the HUD's normal layout.
    void EnterLocationMode();
    // The pieces not yet found become clickable; piece 1 starts glinting.
    void ShowCollectibles();
    void OnCollectibleClick(int eventId, void* data);
    // The lilly's pick-up window: in the group the item table names as its owner when that
    // group holds it, else in the location's group.
    iGUIComponent* LillyPickUp() const;

    Painting* GetPainting() const { return m_painting; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    bool ShouldVisitBookshelf() const;
    void Glint();

    Painting* m_painting = nullptr;
};
