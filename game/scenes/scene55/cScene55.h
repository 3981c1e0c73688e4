#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <string>

// Scene 55: the dark forest's picture cut into 3 x 3 tiles, drawn from its "scene.mis". Twelve
// arrows at the ends of the rows and columns shift a whole line by one cell, the tile pushed
// out sliding back in at the other end; the tiles back in their cells light up one by one and
// set the solved bit that scene 6 reads. The data arms (109000) and disarms (109001) the
// puzzle, resets it (109002) and solves it at once (109003); the arrangement is kept in the
// record's text after every move.
class cScene55 : public cDataDrivenScene {
public:
    static constexpr int kScene = 55;
    static constexpr int kGuid = 175900;
    static constexpr int kParentScene = 6;
    static constexpr int kCells = 9;

    // Bits of the scene record.
    static constexpr int kBitSolved = 4;

    // Sounds: a column slide, a row slide, the solve.
    enum : int {
        kSoundColumn = 285,
        kSoundRow = 286,
        kSoundSolved = 287,
    };

    // Components of group 175900: arrows (highlight = arrow + 1000), tiles (copy = tile + 1000,
    // glow = tile + 1500).
    enum : int {
        kFirstArrow = 102,
        kLastArrow = 113,
        kHighlightOffset = 1000,
        kFirstTile = 118,
        kLastTile = 126,
        kCopyOffset = 1000,
        kGlowOffset = 1500,
    };

    // User flag bits of the arrows.
    enum : int {
        kFlagHover = 1,
        kFlagSliding = 2,
    };

    // Events of the scene and its data.
    enum : int {
        kEvtEnable = 16001,
        kEvtDisable = 16002,
        kEvtShow = 16003,
        kEvtHide = 16004,
        kEvtAdditive = 16005,
        kEvtAlphaBlend = 16006,
        kEvtFadeOut = 16007,
        kEvtFadeIn = 16008,
        kEvtFadeDone = 16009,
        kEvtFadeInQuick = 16010,
        kEvtFadeOutQuick = 16011,
        kEvtRowForward = 16012,
        kEvtRowBack = 16013,
        kEvtColumnBack = 16014,
        kEvtColumnForward = 16015,
        kEvtRowForwardEnd = 16016,
        kEvtRowBackEnd = 16017,
        kEvtColumnBackEnd = 16018,
        kEvtColumnForwardEnd = 16019,
        kEvtArm = 109000,
        kEvtDisarm = 109001,
        kEvtReset = 109002,
        kEvtSolveNow = 109003,
        kEvtSolvedShown = 109004,
        kEvtLayRowForward = 109005,
        kEvtLayRowBack = 109006,
        kEvtLayColumnBack = 109007,
        kEvtLayColumnForward = 109008,
        kEvtSolved = 109009,
    };

    using Arrangement = std::array<int, kCells>;
    static constexpr Arrangement kSolvedArrangement = {118, 119, 120, 121, 122, 123, 124, 125, 126};
    static constexpr Arrangement kStartArrangement = {118, 125, 120, 119, 121, 124, 123, 122, 126};
    static constexpr const wchar_t* kStartText = L"118,125,120;119,121,124;123,122,126;";

    cScene55();

    void Init() override;
    void Start() override;
    void Update() override;

    // What other scenes read of its record: scene 6's chest opens once the puzzle is solved.
    static bool IsSolved() { return SceneRecordBit(kScene, kBitSolved); }

    // The arrow at the other end of the arrow's line, -1 for any other id.
    static int MirrorArrow(int arrow);
    // The row (column) the arrow shifts, -1 for a column (row) arrow or any other id.
    static int RowOfArrow(int arrow);
    static int ColumnOfArrow(int arrow);
    static void ShiftRowForward(Arrangement& cells, int row);
    static void ShiftRowBack(Arrangement& cells, int row);
    static void ShiftColumnForward(Arrangement& cells, int column);
    static void ShiftColumnBack(Arrangement& cells, int column);
    // The arrangement as the record keeps it.
    static std::wstring FormatState(const Arrangement& cells);
    // The arrangement of the text: nine distinct tile ids; anything else gives the start one.
    static Arrangement ParseState(const std::wstring& text);

    bool IsArmed() const { return m_armed; }
    const Arrangement& GetArrangement() const { return m_cells; }
    Vec2 GetCellCentre(int cell) const { return m_centres[static_cast<std::size_t>(cell)]; }

protected:
    // No hint rows: the hint is the objective of its scene file.
    void OnHintRequest() override { ShowObjectiveHint(); }
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void DefinePuzzle();
    void HandleGenericEvent(int eventId, int componentId);
    void Arm();
    void Disarm();
    void LoadState();
    void SaveState() const;
    void PostLayout() const;
    void LayLine(int eventId, int line);
    void Slide(int eventId, bool pressed, int arrow);
    void EndSlide(int eventId, int arrow);
    // The arrow's line has stopped: the arrow hides and its highlight shows again.
    void StopSliding(int arrow);
    // The slides under way end at once on their cells, their end events dropped.
    void FinishSlides();
    void GateColumnArrows();
    void GateRowArrows();
    void CheckSolved();
    void ShowSolved();
    void Reset(const Arrangement& to, float copySeconds);
    void UpdateHover();

    iGUIComponent* Part(int id) const { return Component(kGuid, id); }
    void EnableArrows(int first, int last, bool on) const;
    bool AnySliding(int first, int last) const;

    bool m_armed = false;
    int m_slideRun = -1;
    Arrangement m_cells = kSolvedArrangement;
    std::array<Vec2, kCells> m_centres{};
};
