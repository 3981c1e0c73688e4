#pragma once
#include <array>
#include <string>

// The two card belts of scene 60's box as numbers: nine cells a row, cells 0-6 the slots from
// left to right, 7 and 8 the places a card passes while it wraps round; a cell holds a card
// 1-7 or -1. The record's text keeps all eighteen cells, upper row first, each value closed
// by '|'.
class cScene60Rows {
public:
    static constexpr int kCells = 9;
    static constexpr int kSlots = 7;
    static constexpr int kMiddle = 3;
    static constexpr int kCards = 7;
    using Row = std::array<int, kCells>;

    // Tags of the buttons: a right arrow moves every card one cell right, a left one left.
    static constexpr int kRight = -1;
    static constexpr int kLeft = 1;

    static constexpr Row kInitialUpper = {5, 1, 7, 4, 6, 3, 2, -1, -1};
    static constexpr Row kEmpty = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    static constexpr Row kSolvedLower = {1, 2, 3, 4, 5, 6, 7, -1, -1};

    void SetInitial();
    void SetSolved();

    Row& Upper() { return m_upper; }
    Row& Lower() { return m_lower; }
    const Row& Upper() const { return m_upper; }
    const Row& Lower() const { return m_lower; }
    Row& Of(bool upper) { return upper ? m_upper : m_lower; }

    // The row turned one cell (kRight or kLeft) round its seven slots. Answers the slot the
    // wrapping card left (6 going right, 0 going left), the card in it and the slot it enters,
    // in wrapFrom/wrapTo; -1 when the slot was empty.
    static int Turn(Row& row, int tag, int& wrapFrom, int& wrapTo);

    // Cards 1-7 read round the lower row's seven slots from card 1 upwards, or from card 7
    // downwards; an empty slot fails both.
    static bool IsSolved(const Row& lower);

    // Where the card lies: its row (true upper) and cell; false when it lies nowhere.
    bool Find(int card, bool& upper, int& cell) const;

    std::wstring Format() const;
    // The rows of the text: eighteen values of -1 or a card, the cards on the seven slots of
    // either row, each card exactly once. False leaves the rows alone.
    bool Parse(const std::wstring& text);

private:
    Row m_upper = kInitialUpper;
    Row m_lower = kEmpty;
};
