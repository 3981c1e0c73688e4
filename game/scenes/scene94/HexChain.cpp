/*
 * Owns one chain's pieces and decides whether a walk from its start reaches its end. Pieces must
 * be added from start to end, since the first and last name the end cells. Check walks from both
 * ends, sets both end cells' states and posts an event when the chain becomes complete.
 */
#include "game/scenes/scene94/HexChain.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/scenes/scene94/HexCell.h"
#include "game/scenes/scene94/HexLink.h"

namespace {

constexpr HexChain::sColour kColours[] = {
    {2, 0, 255}, {255, 255, 242}, {0, 128, 255}, {128, 255, 128}, {0, 255, 0}, {255, 0, 128},
};
constexpr int kGroups = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));
constexpr std::size_t kMostPieces = 16;

// Each trace takes a stamp no piece carries yet.
int NextStamp()
{
    // Pieces start at stamp 0, so the first trace takes 1.
    static int stamp = 0;
    return ++stamp;
}

} // namespace

HexChain::sColour HexChain::Colour(int group)
{
    if (group < 0 || group >= kGroups)
        return {255, 255, 255};
    return kColours[group];
}

void HexChain::Reset(int group)
{
    m_links.clear();
    m_links.reserve(kMostPieces);
    m_group = group;
    m_count = 0;
    m_complete = false;
}

HexLink* HexChain::AddLink(int window, int sideA, int sideB, HexCell* cell, cGUIMenu* group)
{
    if (!cell)
        return nullptr;
    m_links.push_back(std::make_unique<HexLink>(window, cell, this, sideA, sideB, group));
    HexLink* link = m_links.back().get();
    cell->AddLink(link);
    ++m_count;
    return link;
}

void HexChain::Clear()
{
    // Cells keep plain pointers to these pieces, so their lists need clearing too.
    m_links.clear();
    m_count = 0;
    m_complete = false;
}

HexCell* HexChain::StartCell() const { return m_links.empty() ? nullptr : m_links.front()->Cell(); }

HexCell* HexChain::EndCell() const { return m_links.empty() ? nullptr : m_links.back()->Cell(); }

bool HexChain::Check()
{
    HexCell* start = StartCell();
    HexCell* end = EndCell();
    if (!start || !end || start->Links().empty() || end->Links().empty())
        return false;
    // Both walks share a stamp, so no piece is counted twice or lit twice, which would turn it
    // grey.
    HexLink::Visit visit {NextStamp(), 0};
    const bool through = start->Links().front()->TraceForward(-1, visit, m_group);
    const int forward = visit.count;
    end->Links().front()->TraceBackward(-1, visit, m_group);
    const int both = visit.count;
    if (through) {
        start->SetEndState(HexCell::kComplete);
        end->SetEndState(HexCell::kComplete);
        if (!m_complete) {
            m_complete = true;
            cEventQueue::Instance().Post(kEvtCompleted, this, m_group, 0.0f);
        }
        return true;
    }
    // Forward 3 makes the start half lit; the end then needs both at 5 or more: its own piece and
    // one the forward walk missed.
    start->SetEndState(forward > 1 ? HexCell::kHalfLit : HexCell::kDark);
    end->SetEndState(both >= forward + 2 ? HexCell::kHalfLit : HexCell::kDark);
    m_complete = false;
    return false;
}
