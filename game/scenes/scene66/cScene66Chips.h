#pragma once
#include "Engine/dev/core/vectors.h"

#include <array>
#include <optional>
#include <string>

// The twenty picture chips of scene 66 and their slots: four season sets of five chips, each
// set at home in one quarter of five slots. No GUI: the scene hands in the top-left corners of
// its chip windows and places the windows from what this answers.
class cScene66Chips {
public:
    static constexpr int kChips = 20;
    static constexpr int kSets = 4;
    static constexpr int kPerSet = 5;
    static constexpr int kFirstChip = 124;
    // A chip stands on a slot when its corner is this close on both axes (world units).
    static constexpr float kOnSlot = 0.005f;
    // A saved chip is matched to a slot this loosely: it is saved while it still grows back.
    static constexpr float kSaveTolerance = 0.01f;

    // Slot of chip k (k = chip id - 124).
    using Arrangement = std::array<int, kChips>;
    // Top-left corners of chips 124..143, world units.
    using Corners = std::array<Vec2, kChips>;

    // The shuffled start: no set is complete in it.
    static constexpr Arrangement kDefault = {17, 11, 15, 19, 14, 10, 1, 9, 5, 12, 7, 16, 2, 8, 0, 3, 4, 18, 13, 6};

    static bool IsChip(int id) { return id >= kFirstChip && id < kFirstChip + kChips; }
    // The season set of a chip id, 0..3.
    static int SetOf(int chipId) { return (chipId - kFirstChip) / kPerSet; }

    // The slot points from their logical pixels; until then every slot is (0, 0).
    void FillSlots();
    Vec2 Slot(int slot) const;

    // Every chip of the set has its corner on one of the set's five slots.
    bool IsSetComplete(int set, const Corners& corners) const;
    // Every set is complete.
    bool IsSolved(const Corners& corners) const;

    // "n|" for each chip's slot; nothing while a chip stands on no slot (a swap still moves).
    std::optional<std::wstring> StateText(const Corners& corners) const;
    // The arrangement a saved text names: twenty distinct slots 0..19, each closed by '|';
    // nothing for any other text (the empty one included).
    static std::optional<Arrangement> ParseState(const std::wstring& text);

private:
    // The first slot within the tolerance of the point, or -1.
    int SlotAt(const Vec2& corner, float tolerance, int first, int last) const;

    std::array<Vec2, kChips> m_slots{};
};
