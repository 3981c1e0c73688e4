/*
 * Keeps the record of which weight sits in which slot and derives from it the angle a disc should
 * stand at and whether the lock is solved. Three tables work together: m_discs says what rests in
 * a slot, m_places where a weight was last put, m_reserved which slots are kept for weights on
 * their way home. A weight is moved by Remove and then Add; one that goes back instead gets its
 * slot from ReserveHome before Add. Load, LoadDefault and LoadSolved fill m_places alone, so
 * PlaceAll has to follow before counts, angles or the win test show the new layout.
 */
#include "game/scenes/scene58/cScene58Discs.h"

#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"

#include <algorithm>
#include <iterator>
#include <numbers>

namespace {

// A sixth of a turn for one weight, so six weights turn a disc once round.
constexpr float kStep = std::numbers::pi_v<float> / 3.0f;
constexpr float kRadius = 0.081f;

struct sDiscData {
    int direction;
    float baseAngle;
    float angles[cScene58Discs::kSlots];
    float radii[cScene58Discs::kSlots];
};

constexpr float R = kRadius;
// Each base angle is a whole number of steps, so that a winning count brings the disc to a
// multiple of pi. Disc 2 starts at five steps (5.236) and turns by -1, so five weights give 0.
// Disc 1 starts at minus one step: one weight gives 0, upright, and four give pi, upside down.
constexpr sDiscData kDiscData[cScene58Discs::kDiscs] = {
    {-1, 0.0f, {-1.6111f, -0.462f, 0.5764f, 1.5177f, 2.5997f, 3.6285f}, {0.0793f, R, R, R, R, R}},
    {1, -1.0472f, {-1.5476f, -0.5325f, 0.528f, 1.5787f, 2.6075f, 3.7542f}, {R, R, R, R, R, R}},
    {-1, 5.236f, {-1.496f, -0.537f, 0.5067f, 1.5325f, 2.5525f, 3.7149f}, {R, R, R, R, R, R}},
    {1, -2.0944f, {-1.6086f, -0.5067f, 0.4987f, 1.5104f, 2.6311f, 3.6364f}, {0.08f, 0.08f, R, R, R, 0.08f}},
    {1, -3.1416f, {-1.5032f, -0.4833f, 0.4947f, 1.6111f, 2.6704f, 3.6835f}, {R, R, R, R, R, 0.079f}},
    {-1, 4.1888f, {-1.5708f, -0.5464f, 0.4909f, 1.5787f, 2.6311f, 3.6128f}, {R, R, R, R, R, R}},
};

// Entry k belongs to window 121 + k: entry 6 puts weight 127 into disc 1, slot 0. The discs start
// with 6, 5, 2, 6, 1 and 1 weights, of which only disc 0's count is a winning one.
constexpr cScene58Discs::WeightPlace kDefaultPlaces[cScene58Discs::kWeights] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
    {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 0}, {5, 0},
};

// The counts each disc may show when the lock opens.
constexpr bool kWins[cScene58Discs::kDiscs][cScene58Discs::kSlots + 1] = {
    {true, false, false, false, false, false, true},  {false, true, false, false, true, false, false},
    {false, false, false, false, false, true, false}, {false, false, true, false, false, true, false},
    {true, false, false, true, false, false, true},   {false, false, false, false, true, false, false},
};

} // namespace

// The geometry is copied once and no later method changes it. LoadDefault must come before
// PlaceAll, which reads the places it writes.
cScene58Discs::cScene58Discs()
{
    for (int d = 0; d < kDiscs; ++d) {
        DiscRecord& disc = m_discs[d];
        disc.window = kFirstDiscWindow + d;
        disc.direction = kDiscData[d].direction;
        disc.baseAngle = kDiscData[d].baseAngle;
        for (int s = 0; s < kSlots; ++s) {
            disc.slots[s].angle = kDiscData[d].angles[s];
            disc.slots[s].radius = kDiscData[d].radii[s];
        }
    }
    ClearReservations();
    LoadDefault();
    PlaceAll();
}

int cScene58Discs::CountWeights(int disc) const
{
    if (!IsDisc(disc))
        return 0;
    int n = 0;
    for (const Slot& slot : m_discs[disc].slots)
        n += slot.weight >= 0;
    return n;
}

// The angle is not wrapped to one turn: disc 0 with six weights gives -2 pi, not 0, although it
// looks the same.
float cScene58Discs::TargetAngle(int disc) const
{
    if (!IsDisc(disc))
        return 0.0f;
    const DiscRecord& d = m_discs[disc];
    return d.baseAngle + static_cast<float>(CountWeights(disc)) * kStep * static_cast<float>(d.direction);
}

bool cScene58Discs::HasRoom(int disc) const
{
    if (!IsDisc(disc))
        return false;
    // Resting and reserved slots count alike: five weights resting and one flying home make six,
    // and the disc is full.
    int taken = 0;
    for (int s = 0; s < kSlots; ++s)
        taken += m_discs[disc].slots[s].weight >= 0 || m_reserved[disc][s] >= 0;
    return taken < kSlots;
}

// Needs a real weight id, since -1 would match the first empty slot.
int cScene58Discs::SlotOf(int disc, int weightId) const
{
    if (!IsDisc(disc))
        return -1;
    for (int s = 0; s < kSlots; ++s)
        if (m_discs[disc].slots[s].weight == weightId)
            return s;
    return -1;
}

bool cScene58Discs::IsResting(int weightId) const
{
    for (int d = 0; d < kDiscs; ++d)
        if (SlotOf(d, weightId) >= 0)
            return true;
    return false;
}

// A weight that still rests somewhere is refused, so Remove has to come first.
int cScene58Discs::Add(int disc, int weightId)
{
    if (!IsDisc(disc) || !IsWeightWindow(weightId) || IsResting(weightId))
        return -1;
    Slot* slots = m_discs[disc].slots;
    int chosen = -1;
    // Its own reservation on this disc wins over any other free slot, so that a returning weight
    // lands where it was sent.
    for (int s = 0; s < kSlots && chosen < 0; ++s)
        if (m_reserved[disc][s] == weightId)
            chosen = s;
    for (int s = 0; s < kSlots && chosen < 0; ++s)
        if (slots[s].weight < 0 && m_reserved[disc][s] < 0)
            chosen = s;
    // Nothing has been changed up to here, so a refused weight keeps its place and any reservation
    // it holds.
    if (chosen < 0)
        return -1;
    // A weight that lands elsewhere gives up the slot it was flying to.
    for (int d = 0; d < kDiscs; ++d)
        std::replace(std::begin(m_reserved[d]), std::end(m_reserved[d]), weightId, -1);
    slots[chosen].weight = weightId;
    m_places[Index(weightId)] = {disc, chosen};
    return chosen;
}

bool cScene58Discs::Remove(int disc, int weightId)
{
    const int s = SlotOf(disc, weightId);
    if (s < 0)
        return false;
    // The entry in m_places is left alone, because ReserveHome reads from it which disc the weight
    // belongs to.
    m_discs[disc].slots[s].weight = -1;
    return true;
}

int cScene58Discs::ReserveHome(int weightId)
{
    if (!IsWeightWindow(weightId) || IsResting(weightId))
        return -1;
    WeightPlace& place = m_places[Index(weightId)];
    // Asking twice gives the same slot again instead of keeping a second one.
    for (int s = 0; s < kSlots; ++s)
        if (m_reserved[place.disc][s] == weightId)
            return s;
    // This need not be the slot the weight left: taken from slot 2 while slot 1 is empty, it goes
    // home to slot 1. If the disc has filled up meanwhile, the result is -1 and the place stays
    // unchanged.
    for (int s = 0; s < kSlots; ++s)
        if (m_discs[place.disc].slots[s].weight < 0 && m_reserved[place.disc][s] < 0) {
            m_reserved[place.disc][s] = weightId;
            place.slot = s;
            return s;
        }
    return -1;
}

void cScene58Discs::ClearReservations()
{
    for (auto& disc : m_reserved)
        std::fill(std::begin(disc), std::end(disc), -1);
}

void cScene58Discs::PlaceAll()
{
    ClearReservations();
    for (DiscRecord& disc : m_discs)
        for (Slot& slot : disc.slots)
            slot.weight = -1;
    // A weight finds a slot as long as no disc is named more than six times, which both built-in
    // layouts and Load ensure.
    for (int k = 0; k < kWeights; ++k) {
        Slot* slots = m_discs[m_places[k].disc].slots;
        for (int s = 0; s < kSlots; ++s)
            if (slots[s].weight < 0) {
                slots[s].weight = kFirstWeightWindow + k;
                // The slot it now sits in: a weight added later cannot be recorded on it too.
                m_places[k].slot = s;
                break;
            }
    }
}

// Only the number of weights counts, not which ones. Weights held or in flight are in no slot and
// so are not counted.
bool cScene58Discs::IsSolved() const
{
    for (int d = 0; d < kDiscs; ++d)
        if (!kWins[d][CountWeights(d)])
            return false;
    return true;
}

void cScene58Discs::LoadDefault()
{
    std::copy(std::begin(kDefaultPlaces), std::end(kDefaultPlaces), m_places);
}

void cScene58Discs::LoadSolved()
{
    // Counts the win table takes, the weights in order, each disc filled from its first slot.
    constexpr int kSolvedCounts[kDiscs] = {6, 1, 5, 2, 3, 4};
    // The counts must add up to 21, as 6 + 1 + 5 + 2 + 3 + 4 does: k runs through m_places without
    // a check of its own.
    int k = 0;
    for (int d = 0; d < kDiscs; ++d)
        for (int s = 0; s < kSolvedCounts[d]; ++s)
            m_places[k++] = {d, s};
}

bool cScene58Discs::Load(const std::wstring& text)
{
    if (text.empty()) {
        LoadDefault();
        return true;
    }
    cPuzzleStateReader in(text);
    // Read into a copy first, so that a text that breaks off halfway cannot leave a mixture of old
    // and new places.
    WeightPlace next[kWeights];
    int counts[kDiscs] = {};
    bool ok = true;
    // A slot named twice is kept: placing fills each disc from its first slot whatever the
    // slots say, and earlier saves hold such texts.
    for (WeightPlace& place : next) {
        place.disc = in.Int(0, kDiscs - 1, L',');
        place.slot = in.Int(0, kSlots - 1, L'|');
        if (!in.Ok())
            break;
        ok = ok && ++counts[place.disc] <= kSlots;
    }
    // A failed read leaves the loop with ok still true, so this test relies on Finish to report
    // it.
    if (!ok || !in.Finish()) {
        LoadDefault();
        return false;
    }
    std::copy(std::begin(next), std::end(next), m_places);
    return true;
}

// The text holds no weight ids; the order of the groups tells whose place each one is. The default
// layout begins "0,0|0,1|".
std::wstring cScene58Discs::Save() const
{
    cPuzzleStateWriter out;
    for (const WeightPlace& place : m_places)
        out.Int(place.disc, L',').Int(place.slot, L'|');
    return out.Get();
}
