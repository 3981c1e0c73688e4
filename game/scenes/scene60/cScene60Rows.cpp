/*
 * Holds a two-row card puzzle as plain integer arrays and works on them without touching windows
 * or sound. Turn rotates one row in place and reports the card that went round, IsSolved judges a
 * row without changing it, and Find searches both rows. Format and Parse mirror each other, so a
 * change to the order or the separator in one has to be made in the other.
 */
#include "game/scenes/scene60/cScene60Rows.h"

#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"

void cScene60Rows::SetInitial()
{
    m_upper = kInitialUpper;
    m_lower = kEmpty;
}

void cScene60Rows::SetSolved()
{
    m_upper = kEmpty;
    m_lower = kSolvedLower;
}

int cScene60Rows::Turn(Row& row, int tag, int& wrapFrom, int& wrapTo)
{
    const bool right = tag == kRight;
    wrapFrom = right ? kSlots - 1 : 0;
    wrapTo = right ? 0 : kSlots - 1;
    // Read before the shift, which overwrites this slot. Turning 1 2 3 4 5 6 7 right saves the 7,
    // shifts the rest and gives 7 1 2 3 4 5 6.
    const int wrapping = row[static_cast<std::size_t>(wrapFrom)];
    if (right)
        for (int i = kSlots - 1; i > 0; --i)
            row[static_cast<std::size_t>(i)] = row[static_cast<std::size_t>(i - 1)];
    else
        for (int i = 0; i < kSlots - 1; ++i)
            row[static_cast<std::size_t>(i)] = row[static_cast<std::size_t>(i + 1)];
    row[static_cast<std::size_t>(wrapTo)] = wrapping;
    return wrapping;
}

bool cScene60Rows::IsSolved(const Row& lower)
{
    // The first pass looks for a rising run from card 1, the second for a falling one from card 7.
    // With 3 4 5 6 7 1 2 the start is slot 5, and n = 2 wraps to slot 0, where 3 is expected and
    // found.
    for (int first : {1, kCards}) {
        int start = -1;
        for (int i = 0; i < kSlots; ++i)
            if (lower[static_cast<std::size_t>(i)] == first)
                start = i;
        if (start < 0)
            continue;
        const int step = first == 1 ? 1 : -1;
        bool ok = true;
        for (int n = 0; n < kSlots && ok; ++n)
            ok = lower[static_cast<std::size_t>((start + n) % kSlots)] == first + step * n;
        if (ok)
            return true;
    }
    return false;
}

bool cScene60Rows::Find(int card, bool& upper, int& cell) const
{
    for (int i = 0; i < kCells; ++i) {
        if (m_upper[static_cast<std::size_t>(i)] == card) {
            upper = true;
            cell = i;
            return true;
        }
        if (m_lower[static_cast<std::size_t>(i)] == card) {
            upper = false;
            cell = i;
            return true;
        }
    }
    return false;
}

std::wstring cScene60Rows::Format() const
{
    cPuzzleStateWriter out;
    for (const Row* row : {&m_upper, &m_lower})
        for (int value : *row)
            out.Int(value, L'|');
    return out.Get();
}

bool cScene60Rows::Parse(const std::wstring& text)
{
    cPuzzleStateReader in(text);
    Row upper{};
    Row lower{};
    for (Row* row : {&upper, &lower})
        for (int& value : *row)
            value = in.Int(-1, kCards, L'|');
    if (in.IsEmpty() || !in.Finish())
        return false;
    std::array<int, kCards + 1> seen{};
    for (const Row* row : {&upper, &lower})
        for (int i = 0; i < kCells; ++i) {
            const int value = (*row)[static_cast<std::size_t>(i)];
            if (value == -1)
                continue;
            // 0 is no card; a card beyond the slots is only ever on its way round.
            if (value == 0 || i >= kSlots || ++seen[static_cast<std::size_t>(value)] > 1)
                return false;
        }
    for (int card = 1; card <= kCards; ++card)
        if (seen[static_cast<std::size_t>(card)] != 1)
            return false;
    // The members are assigned only after the last check, which is what keeps a refused text from
    // changing them.
    m_upper = upper;
    m_lower = lower;
    return true;
}
