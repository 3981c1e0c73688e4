#pragma once
#include <string>

// The six discs of scene 58's lock and the twenty-one weights on their rims: which slot holds
// which weight, where each weight was last put, the counts, the angles they give and the win
// test. No GUI: the scene places the windows from it.
//
// A weight flying back to its disc holds a reservation on the slot it flies to, so that no
// other weight dropped meanwhile takes that slot or the disc's last room.
class cScene58Discs {
public:
    static constexpr int kDiscs = 6;
    static constexpr int kSlots = 6;
    static constexpr int kWeights = 21;
    static constexpr int kFirstDiscWindow = 109;
    static constexpr int kFirstWeightWindow = 121;

    struct Slot {
        int weight = -1; // weight window id, -1 when empty
        float angle = 0.0f;  // radians, relative to the disc's rotation
        float radius = 0.0f; // world units
    };
    struct DiscRecord {
        int window = 0;
        int direction = 1;
        float baseAngle = 0.0f;
        Slot slots[kSlots];
    };
    struct WeightPlace {
        int disc = 0;
        int slot = 0;
    };

    cScene58Discs();

    const DiscRecord& Disc(int disc) const { return m_discs[disc]; }
    // Weight index 0-20 (window 121 + index).
    const WeightPlace& Place(int index) const { return m_places[index]; }
    static bool IsDisc(int disc) { return disc >= 0 && disc < kDiscs; }
    static bool IsWeightWindow(int id) { return id >= kFirstWeightWindow && id < kFirstWeightWindow + kWeights; }

    int CountWeights(int disc) const;
    // Base angle + count x pi/3 x direction.
    float TargetAngle(int disc) const;
    // Count plus the slots kept for weights flying home: below six, a dropped weight fits.
    bool HasRoom(int disc) const;
    // The slot the weight is in on the disc, or -1.
    int SlotOf(int disc, int weightId) const;
    // In some slot (not held, not flying).
    bool IsResting(int weightId) const;

    // Into the slot kept for it on the disc, else the first empty one that is not kept; its
    // place recorded. The slot, or -1 when the disc has no room for it.
    int Add(int disc, int weightId);
    // Empties the slot holding it; its place stays. False when the disc does not hold it.
    bool Remove(int disc, int weightId);
    // Keeps the first free slot of the weight's recorded disc for it and records that slot as
    // its place. The slot, or -1.
    int ReserveHome(int weightId);
    void ClearReservations();

    // Every slot empty, then each weight in order into the first empty slot of its recorded
    // disc; that slot becomes its place.
    void PlaceAll();
    bool IsSolved() const;

    void LoadDefault();
    // A balanced layout: every disc at a count the win table takes.
    void LoadSolved();
    // The stored text: empty is the default layout. False (and the default layout) when the
    // text is not 21 groups "disc,slot|" with discs and slots 0-5 and at most six weights a
    // disc.
    bool Load(const std::wstring& text);
    std::wstring Save() const;

private:
    int Index(int weightId) const { return weightId - kFirstWeightWindow; }

    DiscRecord m_discs[kDiscs];
    WeightPlace m_places[kWeights];
    int m_reserved[kDiscs][kSlots];
};
