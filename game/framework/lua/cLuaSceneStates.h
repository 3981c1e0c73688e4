#pragma once
#include "game/framework/lua/cLuaMemoryLimit.h"

#include <cstddef>

// The Lua states of a scene's visit, from its load to its release: how many its scripts make,
// and the bounds they met.
//
// cLuaMemoryLimit lets each state keep kOwnBytes of its own whatever the others hold, so the
// states' number is bounded too: a visit makes at most kMostStates (a state refused or closed
// later still counts, its making and its run took the load's time). What a visit's states hold
// together then stays within kMostBytes, whatever the scene's data asks for.
//
// A state refused by a bound (not made, its main chunk refused memory, or a run or call
// stopped) is reported once per kind and visit: the first with its script and reason, the
// others only counted, and one line per kind with its count when the visit ends. States made
// outside a visit (none in the game) are neither counted nor bounded, and each refusal of
// theirs is reported.
class cLuaSceneStates {
public:
    // The game's scenes make at most two states (a figure's script components; no flowgraph of
    // the game has a Script node): a hundred times that, and room for a scene made of scripts.
    static constexpr int kMostStates = 256;
    // Each state's own part, and what they may hold beyond it together.
    static constexpr size_t kMostBytes = kMostStates * cLuaMemoryLimit::kOwnBytes + cLuaMemoryLimit::kSceneBytes;

    enum class eRefusal {
        // The visit had made kMostStates.
        kNotMade,
        // A main chunk (or the reading of its text) was refused memory: the state is closed.
        kMemory,
        // A run or call was stopped by its budget: the state is closed.
        kStopped,
    };

    // A scene's visit, while it lives. One begun while another is open takes over: the other's
    // end then changes nothing.
    class cVisit {
    public:
        cVisit();
        // Writes the line of each kind refused more than once.
        ~cVisit();
        cVisit(const cVisit&) = delete;
        cVisit& operator=(const cVisit&) = delete;

    private:
        unsigned m_number;
    };

    // A state is to be made: false (and nothing counted) once the visit has made kMostStates.
    static bool TakeState();
    // Counts a refusal; true when its lines are to be written (the first of its kind in the visit).
    static bool Refuse(eRefusal kind);
    // The open visit's states made and refusals of that kind (0 outside a visit).
    static int Made();
    static int Refused(eRefusal kind);
};
