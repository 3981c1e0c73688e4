/*
 * Works out the state of the season disc from the positions of the chip windows alone. SlotAt
 * matches a corner to a slot; the completeness tests and the saved text are both built on it, with
 * a strict tolerance for judging and a looser one for saving. ParseState goes the other way and
 * accepts nothing but a full arrangement.
 */
#include "game/scenes/scene66/cScene66Chips.h"

#include "Engine/dev/core/utils.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/sceneBuilderUtils.h"

namespace {

// Top-left corners, logical pixels; slots 5s..5s+4 are the quarter of set s.
constexpr int kSlotPixels[cScene66Chips::kChips][2] = {
    {347, 355}, {260, 357}, {315, 447}, {406, 416}, {407, 506}, // autumn
    {635, 439}, {551, 503}, {684, 352}, {543, 418}, {600, 351}, // spring
    {542, 182}, {685, 239}, {603, 239}, {629, 161}, {542, 99},  // summer
    {400, 181}, {342, 239}, {259, 235}, {313, 152}, {403, 96},  // winter
};

} // namespace

void cScene66Chips::FillSlots()
{
    for (int s = 0; s < kChips; ++s)
        m_slots[static_cast<std::size_t>(s)] = pixelToWorld(kSlotPixels[s][0], kSlotPixels[s][1]);
}

Vec2 cScene66Chips::Slot(int slot) const
{
    return slot >= 0 && slot < kChips ? m_slots[static_cast<std::size_t>(slot)] : Vec2{};
}

// The first match wins, so the tolerance has to stay well below the distance between slots. The
// bounds are inclusive and must lie within 0 to 19.
int cScene66Chips::SlotAt(const Vec2& corner, float tolerance, int first, int last) const
{
    for (int s = first; s <= last; ++s) {
        const Vec2& p = m_slots[static_cast<std::size_t>(s)];
        if (NearlyEqualPoints(corner.x, corner.y, p.x, p.y, tolerance))
            return s;
    }
    return -1;
}

// The order within a quarter does not matter: set 1 is complete when chips 129 to 133 stand on
// slots 5 to 9 in any arrangement.
bool cScene66Chips::IsSetComplete(int set, const Corners& corners) const
{
    if (set < 0 || set >= kSets)
        return false;
    const int first = set * kPerSet;
    for (int k = first; k < first + kPerSet; ++k)
        if (SlotAt(corners[static_cast<std::size_t>(k)], kOnSlot, first, first + kPerSet - 1) < 0)
            return false;
    return true;
}

bool cScene66Chips::IsSolved(const Corners& corners) const
{
    for (int set = 0; set < kSets; ++set)
        if (!IsSetComplete(set, corners))
            return false;
    return true;
}

// Slots are written in chip order, so kDefault would begin "17|11|15|".
std::optional<std::wstring> cScene66Chips::StateText(const Corners& corners) const
{
    cPuzzleStateWriter out;
    for (const Vec2& corner : corners) {
        const int slot = SlotAt(corner, kSaveTolerance, 0, kChips - 1);
        if (slot < 0)
            return std::nullopt;
        out.Int(slot, L'|');
    }
    return out.Get();
}

std::optional<cScene66Chips::Arrangement> cScene66Chips::ParseState(const std::wstring& text)
{
    cPuzzleStateReader in(text);
    if (in.IsEmpty())
        return std::nullopt;
    Arrangement read{};
    std::array<bool, kChips> taken{};
    for (int& slot : read) {
        slot = in.Int(0, kChips - 1, L'|');
        // The read must be tested first, because the slot is used as an index straight after. A
        // slot named twice would put two chips on one place.
        if (!in.Ok() || taken[static_cast<std::size_t>(slot)])
            return std::nullopt;
        taken[static_cast<std::size_t>(slot)] = true;
    }
    if (!in.Finish())
        return std::nullopt;
    return read;
}
