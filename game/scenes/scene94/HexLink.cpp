/*
 * Follows a line from piece to piece and lights what it passes. Trace enters a piece by one side,
 * leaves by the other and recurses into the neighbour's pieces on that side. Marks outlast a
 * single trace, so Unlight has to run before a new round of checks.
 */
#include "game/scenes/scene94/HexLink.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenes/scene94/HexCell.h"
#include "game/scenes/scene94/HexChain.h"

namespace {

constexpr int kGrey = 128;

} // namespace

HexLink::HexLink(int window, HexCell* cell, HexChain* chain, int sideA, int sideB, cGUIMenu* group)
    : m_windowId(window)
    , m_window(group && window >= 0 && group->HasComponent(window) ? group->GetComponent(window) : nullptr)
    , m_cell(cell)
    , m_chain(chain)
    , m_sideA(sideA)
    , m_sideB(sideB)
{
    if (m_window)
        m_window->SetUserFlags(0);
}

void HexLink::Unlight()
{
    m_marks = 0;
    if (!m_window)
        return;
    m_window->SetAlpha(0.0f);
    m_window->SetUserFlags(0);
}

void HexLink::Light(int group)
{
    // The id decides, not the window: pieces of a board built without windows still keep their
    // marks.
    if (m_windowId < 0)
        return;
    if (m_marks == 1) {
        m_marks = 2;
        if (m_window)
            m_window->SetColourBytes(kGrey, kGrey, kGrey);
    } else {
        m_marks = 1;
        const HexChain::sColour c = HexChain::Colour(group);
        if (m_window)
            m_window->SetColourBytes(c.r, c.g, c.b);
    }
    if (m_window) {
        m_window->SetAlpha(1.0f);
        m_window->SetUserFlags(m_marks);
    }
    if (m_cell)
        m_cell->UpdateJunctionLight();
}

bool HexLink::Trace(int entry, Visit& visit, int group, bool forward)
{
    // The stamp ends loops and keeps crossing routes from entering a piece again.
    if (m_stamp == visit.stamp)
        return false;
    m_stamp = visit.stamp;
    ++visit.count;
    HexCell& cell = *m_cell;
    int exit = 0;
    if (cell.IsEnd()) {
        exit = cell.Turned(m_sideA != -1 ? m_sideA : m_sideB);
        // The walk succeeds only at this group's far end: forward, that is the piece whose side B
        // is -1.
        const int arrivingSide = forward ? m_sideB : m_sideA;
        if (group == cell.ChainGroup() && arrivingSide == -1)
            return true;
    } else {
        // Sides 1 and 4 at rotation 2 lie at 3 and 0: entering by 3 leaves by 0, into the
        // neighbour's side 3.
        exit = entry == cell.Turned(m_sideA) ? cell.Turned(m_sideB) : cell.Turned(m_sideA);
    }
    Light(group);
    HexCell* next = cell.Neighbour(exit);
    if (!next)
        return false;
    const int facing = HexCell::Opposite(exit);
    // Every piece that touches the shared side counts, of this chain or another.
    for (HexLink* piece : next->Links()) {
        if (next->Turned(piece->m_sideA) != facing && next->Turned(piece->m_sideB) != facing)
            continue;
        if (piece->Trace(facing, visit, group, forward))
            return true;
    }
    return false;
}
