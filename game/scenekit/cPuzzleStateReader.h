#pragma once
#include <string>

// Reads a puzzle-state text value by value, each checked against the caller's bounds and
// followed by one separator character; '.' is the decimal point whatever the process locale.
// The first value that is missing, malformed or out of bounds fails the whole text: from then
// on every read answers the low bound and Ok() is false, so the scene takes its initial layout
// instead of a half-read one.
//
//     cPuzzleStateReader in(record.extrainfo);
//     for (Knot& k : knots) { k.x = in.Float(-1, 1); k.y = in.Float(-1, 1); }
//     if (in.IsEmpty() || !in.Finish()) UseInitialLayout();
class cPuzzleStateReader {
public:
    explicit cPuzzleStateReader(std::wstring text);

    // An empty text is the initial layout, not a failure.
    bool IsEmpty() const { return m_text.empty(); }
    // separator 0: any one character closes the value (a value at the very end needs none).
    int Int(int low, int high, wchar_t separator = 0);
    float Float(float low, float high, wchar_t separator = 0);
    // One character of the allowed ones.
    wchar_t Char(const wchar_t* allowed);

    bool Ok() const { return m_ok; }
    bool AtEnd() const;
    // Ok, and nothing but blanks is left.
    bool Finish() const;
    // The position of the first failure (or of the reader); for error lines.
    std::size_t GetPosition() const { return m_pos; }

private:
    void SkipBlanks();
    // The run of number characters at the position, as narrow text.
    std::string NumberRun() const;
    bool CloseValue(std::size_t length, wchar_t separator);
    void Fail() { m_ok = false; }

    std::wstring m_text;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
