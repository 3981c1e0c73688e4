#pragma once
#include "Engine/dev/core/cFrameStepped.h"

// Bounds the flowgraph's work as the script budget bounds the scripts'. Whatever sets a graph
// going from outside (a scene's start, an event, a delay's end, a script's SYNC) opens a
// trigger; every activation it leads to, and every round of a For or a ForEach, counts against
// the trigger's bound and the frame's, and so does every value request relayed along a link.
// Past either, the rest of that trigger (or of the frame) is dropped, and one log line says so.
// The depth bound alone stops one path through a loop of links, but two links into one node
// double the work at every level (as do two links from one value into a node's two inputs),
// and a For counts to any end.
//
// Each line (a trigger's bound, the frame's, a signal or request nested past the depth bound)
// is written at most once a frame: a flow that loops at every event would otherwise fill the log.
class ActivationBudget : public cFrameStepped {
public:
    // The greybox game's flows reach 13 activations in one trigger and in one frame (87 in the
    // whole game); a For of a few thousand rounds into a node still runs whole. A trigger that
    // runs this far runs away, and each activation may run a script.
    static constexpr int kPerTrigger = 10'000;
    // Ten triggers that each run to their bound. A plain activation takes well under a
    // microsecond, and the scripts that Script nodes run share the frame's script time.
    static constexpr int kPerFrame = 100'000;
    // Value requests relayed along links. The greybox game's flows read each value straight from
    // the node that holds it, a few in one trigger; a request is cheaper than an activation, and
    // an activation may read several inputs, each through a chain of nodes.
    static constexpr int kRequestsPerTrigger = 100'000;
    static constexpr int kRequestsPerFrame = 1'000'000;

    // The flowgraph's work while one lives; the outermost one opens a new trigger, one opened
    // inside it (a signal, a For's rounds) goes on counting in it.
    class cTrigger {
    public:
        cTrigger() { Open(); }
        ~cTrigger() { Close(); }
        cTrigger(const cTrigger&) = delete;
        cTrigger& operator=(const cTrigger&) = delete;
    };

    // Counts one activation of the open trigger; false once its bound or the frame's is met,
    // and from then on for the rest of the trigger: the caller drops the activation.
    static bool Take();
    // Counts one value request of the open trigger, as Take counts an activation: false once a
    // bound is met, and from then on the trigger's requests answer nothing.
    static bool TakeRequest();
    // True once the open trigger's rest is dropped.
    static bool Spent();
    // True the first time in a frame that a signal or a value request nests past the depth
    // bound: its one error line.
    static bool TakeDepthReport();
    // The frame ends: the next one has its activations and its lines whole (the GUI manager's
    // update steps it).
    static void EndFrame();

    void Update() override { EndFrame(); }

private:
    ActivationBudget() = default;
    static ActivationBudget& Instance();
    static void Open();
    static void Close();
    // The trigger is spent on a bound: the rest of it is dropped, and the bound's line written
    // unless it was in this frame.
    void Spend(bool& reported, int bound, const char* what, const char* rest);

    // What one kind of work used in the open trigger and in this frame, and whether its lines
    // were written this frame.
    struct sCount {
        int trigger = 0;
        int frame = 0;
        bool triggerReported = false;
        bool frameReported = false;
    };
    bool TakeOne(sCount& count, int perTrigger, int perFrame, const char* what);

    // The triggers open, nested.
    int m_open = 0;
    bool m_triggerSpent = false;
    sCount m_activations;
    sCount m_requests;
    bool m_depthReported = false;
};
