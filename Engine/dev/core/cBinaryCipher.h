#pragma once

// The hook every text and data file passes through: units are transformed in place on the
// way to disk (Apply) and back (Revert). The engine only ever uses mode -1, the plain mode;
// no other mode is defined, so every mode leaves the units as they are.
class cBinaryCipher {
public:
    static constexpr int kPlain = -1;

    void Apply(char16_t* units, int count, int mode) const;
    void Revert(char16_t* units, int count, int mode) const;
};
