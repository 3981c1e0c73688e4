#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

// Scene 17: the hall of the chess board, drawn from its "scene.mis" and "animations.anim".
// Four close-ups each take one of the four chess crystals (any crystal fits any of them);
// with all four set the way to the board (scene 64) opens. Once the board is solved the
// chamber opens on the next refresh, and its close-up holds the golden crown and a cellar
// rivet part. The back button leads to scene 15.
//
// Everything shown is derived from the record and the bag by the refresh routines, so
// running them again changes nothing that is right.
class cScene17 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 137900;
    static constexpr int kChamberGroup = 17400;

    // Scene-record bits.
    enum : int {
        kBitCrystal1 = 0,  // close-up 17000
        kBitCrystal2 = 1,  // close-up 17100
        kBitCrystal4 = 2,  // close-up 17300
        kBitCrystal3 = 3,  // close-up 17200
        kBitChamberOpen = 4,
        kBitCrownTaken = 5,
        kBitHiddenFigure = 7,
        kBitFigure1 = 13,
        kBitFigure2 = 14,
    };

    // Inventory objects: the four chess crystals, the crown and the rivet part.
    static constexpr int kCrystals[] = {500107, 500108, 500109, 500110};
    static constexpr int kCrown = 500134;
    static constexpr int kRivetPart = 500149;

    // Sounds: the crystals set in close-ups 1-4, the board ready, the chamber open, and the
    // chime timed against dialogue 2017's video.
    static constexpr int kBoardReadySound = 295;
    static constexpr int kChamberSound = 296;
    static constexpr int kDialogueChime = 222222;
    static constexpr int kDialogue = 2017;

    // Event of the state refresh's delayed sound.
    static constexpr int kBoardReadyEvent = 108078;

    // What tells one crystal close-up from another.
    struct sCrystalZoomer {
        int group;
        int hotspot;
        int click;
        int bit;
        int sound;
        int firstAction;
        int secondAction;
        int video;
        int sparkleX;
        int sparkleY;
    };

    // A crystal close-up: an empty hand hears "hint0", a crystal is set, the close-up goes
    // onto layer 2 and the hall shakes; closing it with its crystal set stops its video.
    class CrystalZoomer : public cSceneCloseUp<cScene17> {
    public:
        explicit CrystalZoomer(const sCrystalZoomer& row) : cSceneCloseUp(row.group), m_row(row) {}
        void Refresh() override;
        bool OnEvent(int eventId, void* data, int param) override;
        const sCrystalZoomer& Row() const { return m_row; }

    private:
        void UseCrystal();

        sCrystalZoomer m_row;
    };
    class Zoomer1 : public CrystalZoomer {
    public:
        Zoomer1();
    };
    class Zoomer2 : public CrystalZoomer {
    public:
        Zoomer2();
    };
    class Zoomer3 : public CrystalZoomer {
    public:
        Zoomer3();
    };
    class Zoomer4 : public CrystalZoomer {
    public:
        Zoomer4();
    };

    // The chamber: the crown and the rivet part to take.
    class King : public cSceneCloseUp<cScene17> {
    public:
        King() : cSceneCloseUp(kChamberGroup) {}
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
    };

    cScene17();

    void Init() override;
    void Start() override;
    void Update() override;
    // Brings the hall in line with the record, the board and the bag.
    void RefreshLocation();

    // The crystal close-up k (0..3: groups 17000, 17100, 17200, 17300) and the chamber.
    CrystalZoomer* GetZoomer(int k) const { return k >= 0 && k < 4 ? m_zoomers[k] : nullptr; }
    King* GetKing() const { return m_king; }
    // One of the four crystals is found and not used.
    bool HasCrystal() const;
    bool AllCrystalsUsed() const;
    // Dialogue 2017 was running when the visit started, so its video times the chime.
    bool TimesTheChime() const { return m_timesChime; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void OpenCloseUp(cCloseUpObject* closeUp);
    void RestoreCollectibles();
    void SetHintRows();

    CrystalZoomer* m_zoomers[4] = {};
    King* m_king = nullptr;
    bool m_timesChime = false;
};
