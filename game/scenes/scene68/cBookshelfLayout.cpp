/*
 * Keeps the order, presence and lean of the ten places, turns them into text and back, and
 * supplies the geometry used to draw them. Read fills a scratch array and copies it over only when
 * the whole text has passed, so a refused text leaves the current layout standing. Place indexes
 * are clamped on access, while the lean and position functions are static and depend on nothing
 * but their arguments.
 */
#include "game/scenes/scene68/cBookshelfLayout.h"

#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"

#include <climits>

namespace {

using sPlace = cBookshelfLayout::sPlace;

// Each row is book, place, present, lean side, lean kind. {116, 7, true, 1, 2} puts book 116 in
// place 7, leaning right with kind 2.
constexpr sPlace kInitial[cBookshelfLayout::kPlaces] = {
    {119, 0, true, -1, 0},  {121, 1, false, -1, 0}, {120, 2, true, 0, 1},   {113, 3, false, -1, 0},
    {117, 4, false, -1, 0}, {115, 5, true, 0, 3},   {114, 6, false, -1, 0}, {116, 7, true, 1, 2},
    {118, 8, false, -1, 0}, {112, 9, false, -1, 0},
};

// Offsets and angles are stored for a left lean; LeanOf mirrors them for the right.
constexpr cBookshelfLayout::sLean kLeans[4] = {
    {{0.0f, 0.0f}, 0.0f, 0.0f},
    {{0.0035f, 0.0f}, 0.19f, 0.6f},
    {{0.014f, 0.0f}, 0.387f, 0.675f},
    {{0.03f, 0.0f}, 0.6f, 0.825f},
};

constexpr float kPlaceWidth = 0.14f;

} // namespace

cBookshelfLayout::cBookshelfLayout()
{
    SetInitial();
}

void cBookshelfLayout::SetInitial()
{
    for (int k = 0; k < kPlaces; ++k)
        m_places[static_cast<size_t>(k)] = kInitial[k];
}

void cBookshelfLayout::SetSorted()
{
    for (int k = 0; k < kPlaces; ++k) {
        // Presence and lean stay as they were in each place; only the books are dealt out again.
        m_places[static_cast<size_t>(k)].book = kFirstBook + k;
        m_places[static_cast<size_t>(k)].place = k;
    }
}

bool cBookshelfLayout::Read(const std::wstring& text)
{
    if (text.empty()) {
        SetInitial();
        return true;
    }
    cPuzzleStateReader in(text);
    std::array<sPlace, kPlaces> next{};
    unsigned seen = 0;
    for (int k = 0; k < kPlaces; ++k) {
        sPlace& p = next[static_cast<size_t>(k)];
        p.book = in.Int(kFirstBook, kLastBook, L'|');
        p.present = in.Int(INT_MIN, INT_MAX, L'|') != 0;
        p.leanKind = in.Int(0, 3, L'|');
        p.place = in.Int(k, k, L'|');
        p.leanSide = in.Int(kUpright, kLeansRight, L';');
        // Books 112 to 121 map to bits 0 to 9. Ten records without a repeated bit must therefore
        // name every book once.
        const unsigned bit = 1u << (p.book - kFirstBook);
        if (!in.Ok() || (seen & bit) != 0)
            return false;
        seen |= bit;
    }
    if (!in.Finish())
        return false;
    m_places = next;
    return true;
}

std::wstring cBookshelfLayout::Write() const
{
    cPuzzleStateWriter out;
    for (const sPlace& p : m_places)
        out.Int(p.book, L'|').Int(p.present ? 1 : 0, L'|').Int(p.leanKind, L'|').Int(p.place, L'|').Int(p.leanSide,
                                                                                                           L';');
    return out.Get();
}

int cBookshelfLayout::PlaceOf(int book) const
{
    for (int k = 0; k < kPlaces; ++k)
        if (m_places[static_cast<size_t>(k)].book == book)
            return k;
    return -1;
}

int cBookshelfLayout::MissingCount() const
{
    int missing = 0;
    for (const sPlace& p : m_places)
        missing += p.present ? 0 : 1;
    return missing;
}

bool cBookshelfLayout::IsSorted() const
{
    for (int k = 0; k < kPlaces; ++k)
        if (m_places[static_cast<size_t>(k)].book != kFirstBook + k)
            return false;
    return true;
}

void cBookshelfLayout::SwapBooks(int placeA, int placeB)
{
    // Only the book numbers change places. Presence and lean belong to the place and stay behind.
    std::swap((*this)[placeA].book, (*this)[placeB].book);
}

void cBookshelfLayout::ClearLean(int place)
{
    (*this)[place].leanSide = kUpright;
    (*this)[place].leanKind = 0;
}

cBookshelfLayout::sLean cBookshelfLayout::LeanOf(int kind, int side)
{
    sLean lean = kLeans[kind < 0 || kind > 3 ? 0 : kind];
    // Kind 2 gives offset 0.014 and angle 0.387 on the left, -0.014 and -0.387 on the right; the
    // time is 0.675 on both.
    if (side == kLeansRight) {
        lean.offset = {-lean.offset.x, -lean.offset.y};
        lean.angle = -lean.angle;
    }
    return lean;
}

Vec2 cBookshelfLayout::BookPosition(int place)
{
    return {-0.7224f + kPlaceWidth * static_cast<float>(place), 0.4623f};
}

Vec2 cBookshelfLayout::ShadowPosition(int place)
{
    return {-0.733f + kPlaceWidth * static_cast<float>(place), 0.5315f};
}

Vec2 cBookshelfLayout::LeanPoint(int place, int side)
{
    // Place 2 starts at -0.6924 + 0.28 = -0.4124; its right-hand point lies one width further, at
    // -0.2724.
    const float left = -0.6924f + kPlaceWidth * static_cast<float>(place);
    return {side == kLeansRight ? left + kPlaceWidth : left, -0.309f};
}

int cBookshelfLayout::InitialBook(int place)
{
    return kInitial[Clamp(place)].book;
}
