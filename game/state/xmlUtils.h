#pragma once
#include "Engine/dev/core/vectors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// Text conversion, attribute parsing, colours, point lists and path lookup shared by the
// scene loaders, the databases and hand-built scenes. Nothing here keeps state.

// --- Text conversion -------------------------------------------------------------------------

// UTF-8 to wide; null gives an empty text.
std::wstring Utf8ToWide(const char* text);
// Prefix (may be null) and name joined, then converted: builds a path from a folder and a file.
std::wstring Utf8JoinToWide(const char* prefix, const char* name);
std::wstring Utf8ToWideString(const std::string& text);
// Wide to the narrow text the file system and the data use (UTF-8). Null gives an empty text.
std::string WideToStaticAnsi(const wchar_t* text);
// Every byte widened unchanged (a Latin-1 reading).
std::wstring StringToStaticWide(const std::string& text);
// Every '^' becomes a line feed.
std::string CaretsToNewlines(std::string text);

// --- Numbers in the C locale, whatever the process locale is ---------------------------------

// As "%d": leading blanks, a sign, digits; trailing text is ignored. Out-of-range values clamp.
bool ScanInt(const char* text, int& out);
// As "%f": leading blanks, a signed decimal number with optional exponent. Trailing text ignored.
bool ScanFloat(const char* text, float& out);
// Standard text-to-int: no number gives 0.
int TextToInt(std::string_view text);
// Standard text-to-float: no number gives 0.
float TextToFloat(std::string_view text);
// A float cut towards zero into an int without undefined behaviour (NaN gives 0).
int TruncToInt(float value);

// --- Attribute texts -------------------------------------------------------------------------
// A null text means the attribute is missing. Words ignore case.

// "auto" 0; "true"/"yes" 1; "false"/"no" 0; else a decimal number, or the default.
int ParseIntAttribute(const char* text, int defaultValue);
// "auto" 0; else a decimal number, or the default.
float ParseFloatAttribute(const char* text, float defaultValue);
// "true"/"yes"/"yep" true; "false"/"no"/"nope"/"auto" false; anything else the default.
bool ParseBoolAttribute(const char* text, bool defaultValue);

// --- Colours (components 0..1) ---------------------------------------------------------------

struct sColorRGBA {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

struct sColorRGB {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};

// Attributes "red", "green", "blue", "alpha" as 0..255; a null element gives the defaults.
sColorRGBA ReadColorAttributes(const tinyxml2::XMLElement* element, float r, float g, float b, float a);
// A colour name or "#rrggbb" / "#rgb"; anything else gives the default.
sColorRGB ParseColor(const char* text, float r, float g, float b);

// --- Point lists -----------------------------------------------------------------------------

// The "point" children (x, y) in world units. units="camera" keeps the numbers as they are;
// otherwise they are 1280-wide scene pixels, shifted by the 128-pixel margin and converted.
void ReadPointList(const tinyxml2::XMLElement* element, std::vector<Vec2>& out);

// --- Strings and XML paths -------------------------------------------------------------------

// Empty pieces are dropped; with keepSeparator every piece ends with its separator.
std::vector<std::string> SplitString(const std::string& text, char separator, bool keepSeparator);
// Every piece is kept, empty ones too; the rest after the last separator is the last piece.
std::vector<std::wstring> SplitWideString(const std::wstring& text, wchar_t separator);
// Descends along a '/'-separated path of child element names; null when a step is missing.
const tinyxml2::XMLElement* FindXmlPath(const tinyxml2::XMLElement* element, const char* path);
tinyxml2::XMLElement* FindXmlPath(tinyxml2::XMLElement* element, const char* path);

// --- Other -----------------------------------------------------------------------------------

// printf-style text to the debug output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The whole file, an XML text, as bytes (the string keeps a terminating zero after them for
// in-place parsers). Nothing when the file cannot be found or read, or is over an XML file's
// bound.
std::optional<std::string> ReadWholeTextFile(const char* path);
std::optional<std::string> ReadWholeTextFile(std::wstring_view path);
