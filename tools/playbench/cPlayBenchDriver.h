#pragma once
#include "game/app/playthrough/cPlaythrough.h"
#include "tools/playbench/cPlayBench.h"

// Hands the play-through's questions to the bench, which outlives the scripted run (it goes on
// measuring once the game runs in real time). Every frame is drawn, as in real play.
class cPlayBenchDriver : public iPlaythroughDriver {
public:
    explicit cPlayBenchDriver(cPlayBench& bench) : m_bench(bench) {}

    bool NextSteps(std::vector<sPlaythroughStep>& steps) override { return m_bench.NextSteps(steps); }
    bool DrawsFrame(long) const override
    {
        m_bench.FrameBegins();
        return true;
    }
    std::string AfterFrame(long) override
    {
        m_bench.FrameEnds();
        return {};
    }

private:
    cPlayBench& m_bench;
};
