#pragma once
#include <cstddef>
#include <cstdint>

struct lua_State;
class cLuaInstructionBudget;

// Matches a Lua pattern against a subject as Lua's string library does (the same syntax,
// captures and errors), but counts its steps in the state's instruction budget: a pattern
// that backtracks without end is stopped like an endless loop, and so are many matches in a
// loop and a long set tried at many places (a step is a byte of subject or set read).
// Subject and pattern are Lua strings (they end in a zero byte past their length).
//
// The one difference from Lua 5.2.4's answers: a call the budget stops fails where Lua would go
// on (for minutes). gsub with a negative count replaces every match, as Lua 5.2 does. The
// fuzz target "pattern" (tests/fuzz) holds the rest to the system library's answers.
//
// Errors and stops leave by Lua's longjmp: the object holds nothing that needs destroying.
class cLuaPatternMatch {
public:
    static constexpr int kMaxCaptures = 32;

    cLuaPatternMatch(lua_State* L, const char* subject, size_t subjectLength, const char* pattern,
                     size_t patternLength);

    const char* SubjectEnd() const { return m_subjectEnd; }
    // Where a match of the pattern from p on, starting at s, ends; null when none. Forgets the
    // captures of the last match first.
    const char* MatchAt(const char* s, const char* p);
    // Where the text p (length bytes, no pattern) first occurs from s on; null when nowhere.
    const char* FindPlain(const char* s, const char* p, size_t length);
    // Pushes the captures of the last match, or the whole match s..e when it has none and s
    // is given; answers how many.
    int PushCaptures(const char* s, const char* e);
    // Pushes capture i, or the whole match when i is 0 and there are no captures.
    void PushCapture(int i, const char* s, const char* e);
    // Counts steps of work, spending the budget in batches.
    void Step(int64_t steps = 1);
    // Spends the steps not yet spent; at the end of each library call.
    void Settle();

private:
    struct sCapture {
        const char* init;
        ptrdiff_t length;
    };

    const char* Match(const char* s, const char* p);
    const char* ClassEnd(const char* p);
    bool SingleMatch(const char* s, const char* p, const char* ep);
    // Whether c is in the set whose '[' is at p and whose ']' is at ec.
    bool MatchSet(int c, const char* p, const char* ec);
    const char* MaxExpand(const char* s, const char* p, const char* ep);
    const char* MinExpand(const char* s, const char* p, const char* ep);
    const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
    const char* EndCapture(const char* s, const char* p);
    const char* MatchBalance(const char* s, const char* p);
    const char* MatchBackReference(const char* s, int digit);
    int CaptureToClose() const;

    lua_State* m_L;
    cLuaInstructionBudget* m_budget;
    const char* m_subject;
    const char* m_subjectEnd;
    const char* m_patternEnd;
    int m_level = 0;
    int m_depth = 0;
    int64_t m_steps = 0;
    int64_t m_unbudgeted = 0;
    sCapture m_captures[kMaxCaptures];
};
