#pragma once
#include "Engine/dev/core/vectors.h"

#include <array>
#include <string>

// The ten places of scene 68's bookshelf, from left to right: which book stands in each, whether
// it was put on the shelf yet and how it leans. The scene keeps one for the whole run and
// writes it to its record's puzzle-state text as "book|present|kind|place|side;" ten times.
class cBookshelfLayout {
public:
    static constexpr int kPlaces = 10;
    // Book n (1-10) is window 111 + n.
    static constexpr int kFirstBook = 112;
    static constexpr int kLastBook = 121;
    // Lean sides.
    static constexpr int kUpright = -1;
    static constexpr int kLeansLeft = 0;  // turned about the bottom-left point of its place
    static constexpr int kLeansRight = 1; // turned about the bottom-right point

    struct sPlace {
        int book = 0;
        int place = 0;
        bool present = false;
        int leanSide = kUpright;
        int leanKind = 0;
    };

    // How a lean kind (1-3) leans on its side: the centre moved by the offset, the book turned
    // by the angle, and how long straightening takes. Kind 0 (none) is all zeros.
    struct sLean {
        Vec2 offset;
        float angle = 0.0f;
        float seconds = 0.0f;
    };

    // Four books standing, three of them leaning into the gaps; six places empty.
    cBookshelfLayout();

    // The place array from a puzzle-state text: every book 112-121 once, each record's place its
    // index, side -1, 0 or 1, kind 0-3 (present: any non-zero value). False, and nothing
    // changed, for any other text; the empty text is the initial layout.
    bool Read(const std::wstring& text);
    std::wstring Write() const;
    void SetInitial();
    // Place k holds book 112 + k for every k.
    void SetSorted();

    sPlace& operator[](int place) { return m_places[static_cast<size_t>(Clamp(place))]; }
    const sPlace& operator[](int place) const { return m_places[static_cast<size_t>(Clamp(place))]; }
    // The place holding the book, or -1.
    int PlaceOf(int book) const;
    int MissingCount() const;
    bool IsSorted() const;
    void SwapBooks(int placeA, int placeB);
    // Side -1, kind 0: the book of that place stands straight from now on.
    void ClearLean(int place);

    static sLean LeanOf(int kind, int side);
    // World positions of place k: the book's top-left corner, its shadow's, and the point the
    // book turns about when it leans to the side.
    static Vec2 BookPosition(int place);
    static Vec2 ShadowPosition(int place);
    static Vec2 LeanPoint(int place, int side);
    // The book of place k in the initial layout.
    static int InitialBook(int place);

private:
    static int Clamp(int place) { return place < 0 ? 0 : (place >= kPlaces ? kPlaces - 1 : place); }

    std::array<sPlace, kPlaces> m_places{};
};
