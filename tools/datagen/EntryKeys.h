#pragma once
#include "tools/datagen/LabelPainter.h"
#include "tools/datagen/Manifest.h"

#include <set>
#include <string>

// Reads the key=value words of a manifest entry with their types, and remembers which were
// read, so that a misspelt key is reported instead of silently ignored.
namespace datagen {

class EntryKeys {
public:
    explicit EntryKeys(const ManifestEntry& entry) : m_entry(entry) {}

    bool Has(const std::string& key);
    std::string Text(const std::string& key, const std::string& fallback);
    // Each getter returns false (and sets Error) when the key is there but malformed.
    bool Int(const std::string& key, int& value, int min, int max);
    bool Number(const std::string& key, double& value, double min, double max);
    // "WxH".
    bool Size(const std::string& key, int& width, int& height);
    // "x,y".
    bool Point(const std::string& key, int& x, int& y);
    // "#RRGGBB" or "#RRGGBBAA".
    bool Colour(const std::string& key, Rgb& colour, int& alpha);
    // "N" or "N/D".
    bool Ratio(const std::string& key, int& numerator, int& denominator);

    // False (with Error) when a key was given that no getter asked for.
    bool CheckAllUsed();
    const std::string& Error() const { return m_error; }

private:
    const std::string* Find(const std::string& key);
    bool Fail(const std::string& key, const std::string& expected);

    const ManifestEntry& m_entry;
    std::set<std::string> m_used;
    std::string m_error;
};

} // namespace datagen
