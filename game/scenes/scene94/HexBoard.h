#pragma once
#include "game/scenes/scene94/HexCell.h"
#include "game/scenes/scene94/HexChain.h"

#include <array>
#include <string>

class cGUIMenu;

// The board of scene 94: 37 turning cells, 12 end cells and the six chains whose pieces the
// cells carry. Built at every Start on the windows of the scene's group (or on none, for the
// board's logic alone), freed at every Stop. The rotations are kept as the puzzle-state text
// of record 94: one count per cell in cell order, each followed by a comma.
class HexBoard {
public:
    static constexpr int kCells = 49;
    static constexpr int kTurningCells = 37;
    static constexpr int kChains = 6;
    static constexpr int kRecordScene = 94;
    static const wchar_t kStartLayout[];
    static const wchar_t kSolvedLayout[];

    // Every cell, link and piece, then the rotations of the text (null: the saved ones).
    void Build(cGUIMenu* group, const std::wstring* rotations = nullptr);
    // Null: record 94's text when there is one, else the start layout. Only the first 49
    // parts have cells; a part that is not a whole number leaves its cell as it is. Answers
    // how many cells were set.
    int ApplyRotations(const std::wstring* text = nullptr);
    std::wstring FormatRotations() const;
    void SaveRotations() const;
    // Traces every chain; true when all six are complete.
    bool CheckSolution();
    HexCell* FindCell(int number);
    void DisableCells();
    // Ends every running turn without counting it.
    void CancelTurns();
    void FreeLinks();
    bool IsBuilt() const { return m_built; }

    HexCell& Cell(int number) { return m_cells[static_cast<std::size_t>(number)]; }
    const HexCell& Cell(int number) const { return m_cells[static_cast<std::size_t>(number)]; }
    HexChain& Chain(int group) { return m_chains[static_cast<std::size_t>(group)]; }
    const HexChain& Chain(int group) const { return m_chains[static_cast<std::size_t>(group)]; }

private:
    std::array<HexCell, kCells> m_cells {};
    std::array<HexChain, kChains> m_chains {};
    bool m_built = false;
};
