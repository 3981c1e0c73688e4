#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"
#include "game/scenekit/sceneUtils.h"

// Scene 15: the clearing before the griffon gate, drawn from its "scene.mis" and
// "animations.anim". Exits lead back to scene 2, on to scenes 16 and 17 and into the maze
// puzzle (scene 63); three close-ups: the basket (shrinking water, green fruit), the forge
// (button, golden ingot, phoenix feather to golden feather) and the keys (two statue keys).
// Everything shown is derived from the record, the bag and the running actions by the
// refresh routines, so running them again changes nothing that is right.
class cScene15 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 135900;
    static constexpr int kBasketGroup = 161616;
    static constexpr int kForgeGroup = 171717;
    static constexpr int kKeysGroup = 191919;
    // Of its record: the maze puzzle (scene 63) is solved or skipped, which the files read;
    // the maze's marker among the map-interest bits.
    static constexpr int kBitMazeSolved = 1;
    static constexpr int kMapInterestMaze = 3;
    static bool IsMazeSolved() { return SceneRecordBit(15, kBitMazeSolved); }
    // Written by scene 63 when its maze is won or skipped.
    static void SetMazeSolved() { SetSceneRecordBit(15, kBitMazeSolved, true); }

    // Private steps (ScenePrivateEvent(15, k)): the forge's delayed events, so that leaving
    // cancels them.
    enum : int {
        kForgeToggleStep = 1,
        kForgeHeatStep = 2,
    };

    class Basket : public cSceneCloseUp<cScene15> {
    public:
        Basket() : cSceneCloseUp(kBasketGroup) {}
        void Start() override { Refresh(); }
        void Refresh() override;
        void OpenBasket();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
    };

    class Forge : public cSceneCloseUp<cScene15> {
    public:
        Forge() : cSceneCloseUp(kForgeGroup) {}
        void Start() override;
        void Refresh() override;
        void OpenForge();
        void ToggleSmelting();
        void Heat();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void ClickForge();
        bool ClickButtonPlace();
        bool ClickBellows();
        bool ClickIngotPlace();
        bool ClickFeatherPlace();
        void SetIngotInCrucible();
        void MakeFeatherAtForge();
    };

    class Keys : public cSceneCloseUp<cScene15> {
    public:
        Keys() : cSceneCloseUp(kKeysGroup) {}
        void Start() override {}
        void Refresh() override;
        void OpenKeys();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickKeyhole(int bit, int action);
        // The keys' markers are hotspot + 5000, made once.
        void Sparkle(int id, int x, int y);
    };

    cScene15();

    void Start() override;
    void RefreshLocation();
    // Both keys placed and their actions over.
    bool KeysComplete() const;
    // One key is enough for the crown: the second comes from beyond the bridge the crown opens.
    // True once a key is placed and its action is over.
    bool CrownOffered() const;

    Basket* GetBasket() const { return m_basket; }
    Forge* GetForge() const { return m_forge; }
    Keys* GetKeys() const { return m_keys; }

protected:
    void CreateObjects() override;
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void UseGreenFruitPlace();
    void FindCollectible(int eventId, void* data);
    void RestoreCollectibles();
    void SetHintRows();

    Basket* m_basket = nullptr;
    Forge* m_forge = nullptr;
    Keys* m_keys = nullptr;
};
