#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The log's rule for a line that comes again and again: a flow that meets its bound every
// frame, or a scene that restarts itself at every start, would otherwise write the same lines
// for as long as it runs.
//
// A line is a repeat when it is one of the last few distinct lines (so two or three lines that
// take turns every frame are caught as well as one) and its previous copy came less than the
// window ago: such copies make a run. A run writes its first copies in full and then only
// counts; the count goes out as "<line> ... repeated N times" (N: the copies not written) when
// the run ends: the window passes without a copy, newer lines push the line out, or the log is
// flushed. A run that never ends gives its count once a window, so no count waits long.
//
// The game's own log keeps every line: a whole play of it has runs of up to six copies (one
// video file opened three times by a scene, and let go, twice within seconds), so a run writes
// ten in full. A bound met at every frame then writes ten lines and a count every ten seconds
// instead of six hundred lines.
//
// A block of lines that belong together (an error report and the frame's events) is offered as
// one piece and is a repeat only as a whole: a count never stands for some of its lines, and the
// block's count line names its first line and how many follow.
//
// The time is in microseconds of whatever clock the caller reads; one that goes back ends
// every run.
class cLogRepeats {
public:
    class iSink {
    public:
        virtual void WriteLine(std::string_view line) = 0;

    protected:
        ~iSink() = default;
    };

    struct sRule {
        int64_t windowMicroseconds = 10'000'000;
        // Copies of a run written in full before the rest are only counted.
        int keptInFull = 10;
        // Distinct lines looked back on.
        int tracked = 32;
    };

    // Lines joined by line ends, the first of them firstLineBytes long.
    struct sBlock {
        std::string_view text;
        size_t firstLineBytes = 0;
        int lines = 1;
    };

    cLogRepeats();
    explicit cLogRepeats(const sRule& rule);

    // False: the line is a repeat, counted instead of written. Counts that are due go to the
    // sink first.
    bool Offer(std::string_view line, int64_t microseconds, iSink& sink);
    bool Offer(const sBlock& block, int64_t microseconds, iSink& sink);
    // Every count not yet written goes to the sink; the runs go on, their next copies counted.
    void WritePending(iSink& sink);
    // Every count not yet written goes to the sink; the next line starts afresh.
    void Flush(iSink& sink);

    const sRule& Rule() const { return m_rule; }

private:
    struct sLine {
        std::string text; // keeps its capacity from one line to the next
        uint64_t hash = 0;
        size_t firstLineBytes = 0; // of the text kept
        int lines = 1;
        int64_t lastSeen = 0;
        int64_t countedSince = 0;
        int written = 0;
        int counted = 0;
        bool used = false;
    };

    void End(sLine& entry, iSink& sink);
    void WriteCount(sLine& entry, iSink& sink);

    sRule m_rule;
    std::vector<sLine> m_lines;
    std::string m_summary; // reused for every count written
};
