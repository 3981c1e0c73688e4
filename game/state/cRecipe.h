#pragma once
#include <array>
#include <string>

// One combination of found parts shown in the bag's recipe pages.
struct cRecipe {
    // Slots 0..2 hold the parts in file order (usually part0, part1, full); 3..5 the hint
    // ids of part0, part1 and full.
    enum Slot { kPart0 = 0, kPart1 = 1, kFull = 2, kPart0HintId = 3, kPart1HintId = 4, kFullHintId = 5 };
    static constexpr int kSlotCount = 6;
    static constexpr int kMaxParts = 3;

    int index = -1;
    int partCount = 0;
    std::array<std::wstring, kSlotCount> texts{L"nothing", L"nothing", L"nothing",
                                               L"nothing", L"nothing", L"nothing"};
};
