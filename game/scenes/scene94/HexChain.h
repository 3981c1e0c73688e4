#pragma once
#include "game/scenes/scene94/HexLink.h"

#include <memory>
#include <vector>

class cGUIMenu;
class HexCell;

// One of the six coloured chains of scene 94: its pieces in building order, from the start
// cell's piece to the end cell's piece. A chain is complete when a trace from its start cell
// reaches its end cell.
class HexChain {
public:
    // Posted with the chain when it becomes complete.
    static constexpr int kEvtCompleted = 16018;

    struct sColour {
        int r, g, b;
    };
    static sColour Colour(int group);

    void Reset(int group);
    // Makes the piece, adds it to the chain and to the cell and counts it.
    HexLink* AddLink(int window, int sideA, int sideB, HexCell* cell, cGUIMenu* group);
    // Traces the chain from both ends, lights what the traces reach and sets both end cells.
    bool Check();
    void Clear();

    int Group() const { return m_group; }
    int PieceCount() const { return m_count; }
    bool IsComplete() const { return m_complete; }
    const std::vector<std::unique_ptr<HexLink>>& Links() const { return m_links; }
    HexCell* StartCell() const;
    HexCell* EndCell() const;

private:
    std::vector<std::unique_ptr<HexLink>> m_links;
    int m_group = 0;
    int m_count = 0;
    bool m_complete = false;
};
