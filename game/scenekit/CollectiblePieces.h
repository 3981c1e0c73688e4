#pragma once
#include <span>

class cDataDrivenScene;

// One hidden figure of a data-driven scene: its component in the scene's group, its record bit
// (13 and up), its click event, the picture of the scene folder that flies to the book, the
// record's number (how far above its feet the figure turns, 40 in the bonus chapter) and a
// picture shown with the figure and hidden once it is found (-1: none).
struct sCollectiblePiece {
    int component = -1;
    int bit = -1;
    int event = -1;
    const char* picture = nullptr;
    int lift = 40;
    int companion = -1;
};

// The hidden figures ("collectible pieces") of a data-driven scene, as a table kept by the
// scene. Show, at the end of Start: each figure whose bit is clear is shown, enabled and given
// its click event. OnEvent, first among the scene's events: a figure's click sets its bit and
// posts EVT_COLLECTIBLE_FOUND with the clicked window, the figure's picture, the number and
// the next flight variant. Leaving drops pending clicks.
class CollectiblePieces {
public:
    explicit CollectiblePieces(std::span<const sCollectiblePiece> pieces) : m_pieces(pieces) {}

    void Show(cDataDrivenScene& scene) const;
    // True for a figure's click (also one that carries no window: nothing is found then).
    bool OnEvent(cDataDrivenScene& scene, int eventId, void* data, int param) const;

private:
    std::span<const sCollectiblePiece> m_pieces;
};
