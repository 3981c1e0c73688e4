#pragma once
#include <array>
#include <vector>

class cGUIMenu;
class iGUIComponent;
class HexLink;

// One cell of scene 94's hexagonal board: a turning cell (0-36) with its picture, hover glow
// and maybe a junction light, or a fixed end cell (37-48) of a chain group with its completion
// glow. Sides are numbered 0-5 around the cell; a cell turned r times the other way holds its
// side s at side s + r. One click turns the pictures by +60 degrees and lowers the count by 1;
// the count is kept in 0-5, where the pieces lie the same.
class HexCell {
public:
    static constexpr int kSides = 6;
    // The turn of one click, in radians.
    static constexpr float kStepAngle = 3.14159265358979f / 3.0f;
    static constexpr float kTurnSeconds = 0.15f;
    // Events the cells post (data: the end cell's glow).
    static constexpr int kEvtPulse = 16008;
    static constexpr int kEvtBlink = 16011;

    enum EndState : int { kDark = 0, kHalfLit = 1, kComplete = 2 };

    // Into 0..5: -1 is 5, 6 is 0.
    static int NormaliseSide(int side);
    static int Opposite(int side) { return (side + 3) % kSides; }

    // A turning cell: picture 108 + n with click 16005 and tag n, glow 408 + n, the light if any.
    void InitTurning(int number, int junctionLight, cGUIMenu* group);
    // An end cell of the group, with its picture and the glow after it.
    void InitEnd(int number, int picture, int chainGroup, cGUIMenu* group);
    // Links both ways; a side already linked keeps its first neighbour.
    void Link(int side, HexCell* neighbour);
    HexCell* Neighbour(int side) const;

    // Where side s of the drawing lies now.
    int Turned(int side) const { return NormaliseSide(side + m_rotation); }
    // Sets the count (kept in 0-5) and turns every window of the cell to match it.
    void SetRotation(int count);
    int Rotation() const { return m_rotation; }
    // Starts the click's turn; answers its seconds, 0 when the cell already turns.
    float StartTurn();
    // The turn's end: the count one lower, the picture enabled again.
    void EndTurn();
    // A turn cut short (reset, skip): the windows stop where they are, size and grey come
    // back, and the count stays.
    void CancelTurn();
    bool IsTurning() const { return m_turning; }

    void AddLink(HexLink* link) { m_links.push_back(link); }
    const std::vector<HexLink*>& Links() const { return m_links; }
    void ClearLinks() { m_links.clear(); }
    // Alpha 0 when exactly one piece of the cell is lit, else 0.5.
    void UpdateJunctionLight();
    // End cells: dark, half lit, or complete and blinking.
    void SetEndState(int state);
    void EnablePicture(bool on);

    int Number() const { return m_number; }
    bool IsEnd() const { return m_end; }
    int ChainGroup() const { return m_group; }
    int PictureId() const { return m_pictureId; }
    int GlowId() const { return m_glowId; }
    int JunctionId() const { return m_junctionId; }
    iGUIComponent* Picture() const { return m_picture; }
    iGUIComponent* Glow() const { return m_glow; }
    iGUIComponent* Junction() const { return m_junction; }

private:
    void Reset(int number, cGUIMenu* group);
    float Angle() const { return -static_cast<float>(m_rotation) * kStepAngle; }

    int m_pictureId = -1;
    int m_glowId = -1;
    int m_junctionId = -1;
    iGUIComponent* m_picture = nullptr;
    iGUIComponent* m_glow = nullptr;
    iGUIComponent* m_junction = nullptr;
    std::array<HexCell*, kSides> m_neighbours {};
    int m_rotation = 0;
    int m_number = -1;
    bool m_turning = false;
    bool m_end = false;
    int m_group = -1;
    std::vector<HexLink*> m_links;
    float m_pictureWidth = 0.0f;
    float m_pictureHeight = 0.0f;
};
