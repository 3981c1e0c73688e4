#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

#include <array>
#include <string>

class cSOCursorHelper;

// Scene 33: the mirror room, drawn from its "scene.mis" and "animations.anim". Four lens
// sockets (the third always filled) open the way to scene 34 once the three lenses are in;
// the mirror close-up holds the glass shard, the nine-piece mirror puzzle, the glue and the
// third lens; the door and lock close-ups take the lilly and open the way to scene 35. The
// back button leads to scene 32.
class cScene33 : public cDataDrivenScene {
public:
    static constexpr int kScene = 33;
    static constexpr int kGuid = 153900;
    static constexpr int kMirrorGroup = 20001;
    static constexpr int kDoorGroup = 20200;
    static constexpr int kLockGroup = 20400;

    // Bits of the scene record.
    static constexpr int kBitVisited = 0;
    static constexpr int kBitMirrorSolved = 1;
    static constexpr int kBitGlueSpread = 2;
    static constexpr int kBitLillyUsed = 3;
    static constexpr int kBitDoorOpen = 4;
    static constexpr int kBitSocket0 = 5;
    static constexpr int kBitSocket1 = 6;
    static constexpr int kBitSocket3 = 7;
    static constexpr int kBitAllLenses = 8;
    static constexpr int kBitLockSeen = 9;
    static constexpr int kBitIntroOver = 10;
    static constexpr int kBitPiece1 = 13;
    static constexpr int kBitPiece2 = 14;
    static constexpr int kBitPiece3 = 15;

    // Inventory objects.
    static constexpr int kLens1 = 500164;
    static constexpr int kLens2 = 500103;
    static constexpr int kLens3 = 500158;
    static constexpr int kGlassShard = 500156;
    static constexpr int kGrassGlue = 500183;
    static constexpr int kLilly = 500155;

    // Object events of the scene files.
    static constexpr int kOpenMirror = 16001;
    static constexpr int kOpenDoor = 16002;
    static constexpr int kOpenLock = 16003;
    static constexpr int kIntroStarted = 16004;
    static constexpr int kTakeShard = 16005;
    static constexpr int kPiecePressed = 16006;
    static constexpr int kPieceDropped = 16007;
    static constexpr int kPieceFlownBack = 16008;
    static constexpr int kMirrorSolved = 16009;
    static constexpr int kGluePress = 16010;
    static constexpr int kMirrorRefresh = 16011;
    static constexpr int kTakeLens = 16012;
    static constexpr int kLockClick = 16013;
    static constexpr int kLockRefresh = 16014;
    static constexpr int kLatchClick = 16015;
    static constexpr int kDoorSwitch = 16016;
    static constexpr int kSocket0Click = 16017;
    static constexpr int kSocket1Click = 16018;
    static constexpr int kSocket3Click = 16019;
    static constexpr int kSocketComment = 16021;
    static constexpr int kStopMirrorGlow = 16022;
    static constexpr int kPlaceGlueLight = 16023;
    static constexpr int kLockRefreshLater = 16024;
    static constexpr int kIntroOver = 16025;
    static constexpr int kIntroCut = 16026;
    static constexpr int kCollectible1 = 272300;
    static constexpr int kCollectible2 = 272301;
    static constexpr int kCollectible3 = 272302;

    struct LensSocket {
        int index = -1;
        int lensWindowId = -1;
        int hotspotId = -1;
        // Scene pixel of the sparkle.
        int sparkleX = 0;
        int sparkleY = 0;
        int clickEvent = -1;

        void Refresh(cScene33& scene) const;
        void EnableHotspot(cScene33& scene, bool on) const;
    };

    struct MirrorPiece {
        int index = -1;
        int dragWindowId = -1;
        int homeWindowId = -1;
        int placedWindowId = -1;
        Vec2 home{0.0f, 0.0f};
        // 1 loose, 0 placed.
        int state = 1;

        int HighlightWindowId() const { return dragWindowId + 300; }
    };

    class Mirror : public cSceneCloseUp<cScene33> {
    public:
        static constexpr int kPieceCount = 9;
        // The drag windows of the pieces in index order; home, placed and highlight windows
        // are these plus 100, 200 and 300.
        static constexpr int kDragWindows[kPieceCount] = {161, 160, 159, 157, 156, 154, 152, 151, 158};
        // Below this the drag area ends (world units).
        static constexpr float kDragAreaBottom = -0.4097f;

        Mirror() : cSceneCloseUp(kMirrorGroup) {}
        void Start() override;
        void Update() override;
        void Refresh() override;
        void OpenZoom();
        void SetupPieces();
        void LoadState();
        void SaveState();
        bool AllPiecesPlaced() const;
        void OnZoomClosed();
        void CloseByBack();
        // A skip, a close or leaving met a drag: it ends where it stands and the piece lies
        // loose at home again (a skip then lays the solved mirror out).
        void AbandonDrag(ePuzzleCut cut);

        const MirrorPiece& GetPiece(int i) const { return m_pieces[static_cast<std::size_t>(i)]; }
        // The puzzle text of the states: T, nine numbers split by commas, a semicolon.
        static std::wstring FormatStates(const std::array<int, kPieceCount>& states);
        // The states the text supplies, from the first on, over the given ones; reading stops
        // at the first value that is not 0 or 1, or at a missing separator.
        static void ReadStates(const std::wstring& text, std::array<int, kPieceCount>& states);

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void PressPiece(int index);
        void DropPiece();
        void SpreadGlue();
        void PlaceGlueLight();
        void Skip();
        MirrorPiece* PieceAt(int index);

        std::array<MirrorPiece, kPieceCount> m_pieces{};
    };

    class Door : public cSceneCloseUp<cScene33> {
    public:
        Door() : cSceneCloseUp(kDoorGroup) {}
        void Start() override {}
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
    };

    class Lock : public cSceneCloseUp<cScene33> {
    public:
        Lock() : cSceneCloseUp(kLockGroup) {}
        void Start() override {}
        void Refresh() override;
        void OpenZoom();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickLock();
        void ClickLatch();
    };

    cScene33();

    void Init() override;
    void Start() override;
    void OnEvent(int eventId, void* data, int param) override;

    void RefreshScene();
    void EnterLocationMode();
    void EnterPuzzleMode(const wchar_t* key, bool showReset);
    void ShowCollectibles();
    void OnCollectibleClick(int eventId, void* data);

    bool IsSocketFilled(int index) const;
    bool AnySocketEmpty() const;
    static bool IsLens(int itemId) { return itemId == kLens1 || itemId == kLens2 || itemId == kLens3; }
    bool HasUnusedLens() const { return HasItem(kLens1) || HasItem(kLens2) || HasItem(kLens3); }
    bool GetBit(int bit) const { return GetSceneBit(bit); }
    void SetBit(int bit) { SetSceneBit(bit, true); }

    cSOCursorHelper* GetDragObject() const { return m_dragObject; }
    Mirror* GetMirror() const { return m_mirror; }
    Door* GetDoor() const { return m_door; }
    Lock* GetLock() const { return m_lock; }
    const LensSocket& GetSocket(int i) const { return m_sockets[static_cast<std::size_t>(i)]; }

protected:
    void OnSceneFileLoaded() override;
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // True for the events the scene handles itself.
    bool HandleOwnEvent(int eventId);
    void FillSockets();
    void ClickSocket(int eventId);
    void CutIntroShort();
    void ShowMirrorAfterIntro();
    void SetHintRows();
    const LensSocket* FirstEmptySocket() const;
    // The glue and lens spot of the mirror has something to do.
    bool GlueOrLensDue() const;

    cSOCursorHelper* m_dragObject = nullptr;
    // A piece's drag, from the press to its drop or fly-back.
    int m_dragRun = -1;
    std::array<LensSocket, 4> m_sockets{};
    Mirror* m_mirror = nullptr;
    Door* m_door = nullptr;
    Lock* m_lock = nullptr;
};
