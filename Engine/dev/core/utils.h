#pragma once
#include "Engine/dev/core/vectors.h"
#include "platform/os/DataKind.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class cTexture;

// Bits: the bit index wraps modulo 32.
void setBit(int& flags, int bit, bool on);
int getBit(int flags, int bit);

float lerp(float a, float b, float t);
float degToRad(float degrees);
float distance2D(const Vec2& p, const Vec2& q);

// From the engine's 15-bit generator. randomFloat never reaches b; randomInt gives a..b-1.
float randomFloat(float a, float b);
int randomInt(int a, int b);
Vec2 randomPointInBox(const Vec2& cornerA, const Vec2& cornerB);

// Channels 0..1, clamped, packed as ARGB bytes.
uint32_t packColorARGB(float a, float r, float g, float b);
// Each channel keeps its low byte.
uint32_t packColorBytes(int a, int r, int g, int b);

// Strictly inside the rectangle spanned by two corners given in any order.
bool pointInRect(const Vec2& p, const Vec2& cornerA, const Vec2& cornerB);
// Even-odd crossing test.
bool pointInPolygon(const Vec2& p, std::span<const Vec2> polygon);
bool pointInPolygonOffset(const Vec2& p, std::span<const Vec2> polygon, const Vec2& offset);

// Up to three numbers; a missing or unreadable component stays 1.
Vec3 parseVec3(std::string_view text, char separator);
Vec3 parseVec3(std::wstring_view text, wchar_t separator);
// Every separator-delimited number (an unreadable one counts as 0, an empty one is skipped).
// The span form stops when the span is full and returns how many it stored.
void parseFloatList(std::vector<float>& out, std::string_view text, char separator);
void parseFloatList(std::vector<float>& out, std::wstring_view text, wchar_t separator);
size_t parseFloatList(std::span<float> out, std::string_view text, char separator);
size_t parseFloatList(std::span<float> out, std::wstring_view text, wchar_t separator);
// Appends every run of decimal digits; anything else separates runs.
void parseIntList(std::string_view text, std::vector<int>& out);
void parseIntList(std::wstring_view text, std::vector<int>& out);

// Splits at the last '\' or '/'. Without a separator the folder is empty and the whole path
// is the file name. Either output may be null; a null path is reported and changes nothing.
void splitPath(const wchar_t* path, std::wstring* folder, std::wstring* fileName);

// Data files, through the data-path resolver (the wide path is taken as UTF-8).
bool fileExists(std::wstring_view path);
// buffer == nullptr: returns the file size. Otherwise reads the file, appends a zero byte and
// returns 0. Failure: error report and -1.
// A file over the kind's bound is refused as a missing one (plat::DataFile).
long readFileToBuffer(std::wstring_view path, std::vector<char>* buffer, const plat::DataKind& kind);
// As above into caller memory: at most capacity - 1 bytes are read, then the zero byte.
long readFileToBuffer(std::wstring_view path, char* buffer, size_t capacity, const plat::DataKind& kind);

// Coordinates: logical pixels (1024 x 768, y down) <-> world units (centre origin, y up).
Vec2 pixelToWorld(int x, int y);
Vec2 pixelToWorldF(float x, float y);
Vec2 pixelPointToWorld(const Vec2& pixel);
Vec2 screenOriginWorld();
Vec2 sceneOriginWorld();
Vec2 worldScreenSize();
Vec2 pixelSizeToWorld(int w, int h);
Vec2 pixelSizeToWorldF(float w, float h);
Vec2 textureWorldSize(float pixelWidth, float pixelHeight);
// A texture's pixel size in world units; the null texture (and a null pointer) 0.1 x 0.1.
// Defined with cTexture.
Vec2 textureWorldSize(const cTexture* texture);
// Logical pixel of a world point.
Vec2 worldToScreen(const Vec2& world);
// Game-area pixel of a world point.
Vec2 worldToPixel(const Vec2& world);
// The nearest point on the whole-pixel grid of pixelToWorld.
Vec2 snapToPixel(const Vec2& world);
// The pointer, letterbox-corrected in full screen.
Vec2 getMouseWorldPos();
