/*
 * Shared helpers for the engine: bit flags, random values, colour packing, hit tests, number-list
 * parsing, data-file reading and the mapping between pixels and world units. The narrow and wide
 * parsers are thin overloads over common templates, which split text with ForEachToken and read
 * numbers with ParseLeadingFloat. The coordinate functions read cScreenGeometry anew on every call
 * and cache nothing, so they need it filled with nonzero sizes and projection scales first. File
 * readers open through OpenDataFile and report failures with ReportErrorLine.
 */
#include "Engine/dev/core/utils.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/Mouse.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const char* const kSource = "utils";

// ---- text helpers shared by the narrow and wide parsers ----

template <typename Ch>
bool IsBlank(Ch c)
{
    return c == Ch(' ') || c == Ch('\t') || c == Ch('\r') || c == Ch('\n');
}

// Reads the number at the start of token, C locale, leading blanks and '+' allowed.
// Trailing text after the number is ignored, as atof does.
template <typename Ch>
bool ParseLeadingFloat(std::basic_string_view<Ch> token, float& value)
{
    // from_chars skips neither blanks nor a plus sign, so both are stepped over here. value is
    // written only on success, which lets a caller keep its default in it.
    size_t i = 0;
    while (i < token.size() && IsBlank(token[i]))
        ++i;
    if (i < token.size() && token[i] == Ch('+'))
        ++i;
    // Only ASCII can be part of a number; copy it narrow for from_chars.
    char narrow[64];
    size_t n = 0;
    for (; i < token.size() && n < sizeof narrow; ++i) {
        // A negative narrow char converts to a huge unsigned long, so it fails the 0x7f test just
        // as a wide non-ASCII character does.
        auto c = static_cast<unsigned long>(token[i]);
        if (c > 0x7f)
            break;
        narrow[n++] = static_cast<char>(c);
    }
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(narrow, narrow + n, v);
    // A numeral out of range, such as 1e99, comes back as an error code, and "inf" or "nan" as a
    // non-finite value; both count as unreadable.
    if (ec != std::errc() || ptr == narrow || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Passes the pieces between separators to fn until it returns false. The <= lets a last empty
// piece through: "1,2," gives "1", "2" and "", and an empty text gives one empty piece, so the
// callers decide what an empty piece means.
template <typename Ch, typename Fn>
void ForEachToken(std::basic_string_view<Ch> text, Ch separator, Fn&& fn)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::basic_string_view<Ch>::npos)
            end = text.size();
        if (!fn(text.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

template <typename Ch>
bool IsEmptyToken(std::basic_string_view<Ch> token)
{
    return std::all_of(token.begin(), token.end(), [](Ch c) { return IsBlank(c); });
}

// The token's position picks the component, so a gap keeps its default: "5,,7" gives (5, 1, 7).
// Returning false after the third token keeps index inside v.
template <typename Ch>
Vec3 ParseVec3(std::basic_string_view<Ch> text, Ch separator)
{
    float v[3] = {1.0f, 1.0f, 1.0f};
    int index = 0;
    ForEachToken(text, separator, [&](std::basic_string_view<Ch> token) {
        ParseLeadingFloat(token, v[index]);
        return ++index < 3;
    });
    return Vec3{v[0], v[1], v[2]};
}

// store returns false to end the walk. An empty token takes no place, so "1,,x,4" stores 1, 0, 4.
template <typename Ch, typename Store>
void ParseFloats(std::basic_string_view<Ch> text, Ch separator, Store&& store)
{
    ForEachToken(text, separator, [&](std::basic_string_view<Ch> token) {
        if (IsEmptyToken(token))
            return true;
        float v = 0.0f;
        if (!ParseLeadingFloat(token, v))
            v = 0.0f;
        return store(v);
    });
}

template <typename Ch>
void ParseFloatsInto(std::vector<float>& out, std::basic_string_view<Ch> text, Ch separator)
{
    out.clear();
    ParseFloats(text, separator, [&](float v) { out.push_back(v); return true; });
}

// Stops when out is full; the count written.
template <typename Ch>
size_t ParseFloatsInto(std::span<float> out, std::basic_string_view<Ch> text, Ch separator)
{
    // A full span is noticed when one more number arrives, and that number is dropped.
    size_t count = 0;
    ParseFloats(text, separator, [&](float v) {
        if (count == out.size())
            return false;
        out[count++] = v;
        return true;
    });
    return count;
}

// Signs and decimal points are no digits, so "-12" gives 12 and "1.5" gives 1 and 5.
template <typename Ch>
void ParseInts(std::basic_string_view<Ch> text, std::vector<int>& out)
{
    bool inRun = false;
    int value = 0;
    for (Ch c : text) {
        if (c >= Ch('0') && c <= Ch('9')) {
            // With value 214748364 the digit 7 still fits and gives 2147483647, while 8 lowers the
            // limit to 214748363 and saturates. From INT_MAX the value cannot move until the run
            // ends.
            int digit = static_cast<int>(c - Ch('0'));
            // An absurdly long run saturates instead of overflowing.
            value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
            inRun = true;
        } else if (inRun) {
            out.push_back(value);
            value = 0;
            inRun = false;
        }
    }
    // Text that ends in a digit has no later character to close its run.
    if (inRun)
        out.push_back(value);
}

// ---- files ----

// Opens a data file of the kind given: not open when missing, no regular file or over the
// kind's bound.
plat::DataFile OpenDataFile(std::wstring_view path, const plat::DataKind& kind)
{
    // An unresolved path gives a default DataFile, so callers cover both kinds of failure with one
    // test.
    auto resolved = plat::ResolveDataPath(path);
    return resolved ? plat::DataFile::Open(*resolved, kind) : plat::DataFile();
}

// ---- coordinates ----

struct Layout {
    float W, H;           // game area
    float halfEx, halfEy; // logical origin inside the game area
    // Projection scales: for a point one unit in front of the camera, world x times p11 is its
    // screen position in -1..1.
    float p11, p22;
};

// Without the widescreen patch the offsets stay 0 and logical pixels equal game-area pixels. With
// an extraWidth of 342, logical x 0 lies at game-area x 171.
Layout CurrentLayout()
{
    const cScreenGeometry& g = cScreenGeometry::Get();
    Layout l{g.gameWidth, g.gameHeight, 0.0f, 0.0f, g.p11, g.p22};
    if (g.widescreenPatch) {
        l.halfEx = static_cast<float>(g.extraWidth) * 0.5f;
        l.halfEy = static_cast<float>(g.extraHeight) * 0.5f;
    }
    return l;
}

// Game-area pixel -> world, with the half-pixel offset that lines texels up with pixels.
Vec2 GamePixelToWorld(float px, float py, float w, float h, float p11, float p22)
{
    // The pixel is first mapped to -1..1, then divided by the projection scale; y is negated
    // because pixels count downward. With w = 1024, px 512.5 gives 0 and px 0.5 gives -1 / p11.
    return Vec2{((px - 0.5f) * 2.0f / w - 1.0f) / p11, -(((py - 0.5f) * 2.0f / h - 1.0f) / p22)};
}

Vec2 WorldToGamePixel(const Vec2& world, const Layout& l)
{
    return Vec2{l.p11 * world.x * l.W / 2.0f + l.W / 2.0f, l.H / 2.0f - l.H * l.p22 * world.y / 2.0f};
}

// Letterboxed full screen: maps the pointer's y from the band back onto the displayed height.
void BandToDisplayed(const sScreenRect& band, float displayedHeight, float& y)
{
    // An empty band would divide by zero, so y stays as it is.
    if (band.bottom <= band.top)
        return;
    float bottom = static_cast<float>(band.bottom);
    float height = static_cast<float>(band.bottom - band.top);
    // The bracket is y's share of the band, counted from its top. In a band 100..700 with a
    // displayed height of 800, y = 250 gives 0.25 and so 200. A pointer outside the band is not
    // clamped.
    y = static_cast<float>(static_cast<int>((1.0f - (bottom - y) / height) * displayedHeight));
}

} // namespace

// Works on an unsigned copy because bit 31 is the sign bit of flags. The mask keeps the shift
// count valid: 33 addresses bit 1 and -1 bit 31.
void setBit(int& flags, int bit, bool on)
{
    const uint32_t mask = 1u << (bit & 31);
    auto word = static_cast<uint32_t>(flags) & ~mask;
    if (on)
        word |= mask;
    flags = static_cast<int>(word);
}

int getBit(int flags, int bit)
{
    return static_cast<int>((static_cast<uint32_t>(flags) >> (bit & 31)) & 1u);
}

// t is not clamped, so values outside 0..1 extrapolate.
float lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

float degToRad(float degrees)
{
    return degrees * 0.017453292f;
}

float distance2D(const Vec2& p, const Vec2& q)
{
    float dx = q.x - p.x;
    float dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The remainder runs from 0 to 32766, so the largest step is 32766/32767 of the range. b may lie
// below a. Equal ends return without a draw and leave the generator's sequence where it was.
float randomFloat(float a, float b)
{
    float range = b - a;
    if (range == 0.0f)
        return b;
    return a + static_cast<float>(plat::Rand15() % 32767) * (range / 32767.0f);
}

// The difference is taken in 64 bits because b - a can overflow an int. randomInt(5, 8) gives 5, 6
// or 7; an empty or reversed range gives b without a draw.
int randomInt(int a, int b)
{
    long long range = static_cast<long long>(b) - a;
    if (range <= 0)
        return b;
    return static_cast<int>(a + plat::Rand15() % range);
}

Vec2 randomPointInBox(const Vec2& cornerA, const Vec2& cornerB)
{
    Vec2 p;
    p.x = randomFloat(cornerA.x, cornerB.x);
    p.y = randomFloat(cornerA.y, cornerB.y);
    return p;
}

uint32_t packColorARGB(float a, float r, float g, float b)
{
    // Out-of-range channels would spill into their neighbours; a fade that overshoots 0 or 1
    // stays at the end of the range instead.
    auto byte = [](float v) -> uint32_t {
        // Written as a negated test so that NaN ends up as 0 too, instead of reaching the cast.
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<uint32_t>(v * 255.0f);
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Wraps where packColorARGB clamps: 256 becomes 0 and -1 becomes 255.
uint32_t packColorBytes(int a, int r, int g, int b)
{
    return (static_cast<uint32_t>(a) & 0xffu) << 24 | (static_cast<uint32_t>(r) & 0xffu) << 16 |
           (static_cast<uint32_t>(g) & 0xffu) << 8 | (static_cast<uint32_t>(b) & 0xffu);
}

bool pointInRect(const Vec2& p, const Vec2& cornerA, const Vec2& cornerB)
{
    return p.x > std::min(cornerA.x, cornerB.x) && p.x < std::max(cornerA.x, cornerB.x) &&
           p.y > std::min(cornerA.y, cornerB.y) && p.y < std::max(cornerA.y, cornerB.y);
}

// Counts the edges that a ray from p towards larger x crosses; an odd count means inside. An empty
// polygon never enters the loop, so it contains nothing and n is never a zero divisor.
bool pointInPolygonOffset(const Vec2& p, std::span<const Vec2> polygon, const Vec2& offset)
{
    const size_t n = polygon.size();
    int crossings = 0;
    for (size_t i = 1; i <= n; ++i) {
        // i % n joins the last point to the first, so the polygon need not repeat its first point.
        const Vec2 a{polygon[i - 1].x + offset.x, polygon[i - 1].y + offset.y};
        const Vec2 b{polygon[i % n].x + offset.x, polygon[i % n].y + offset.y};
        // The y range is open below and closed above, so a vertex where one edge ends and the next
        // goes on upward counts once. Horizontal edges never pass, which keeps the division below
        // from dividing by zero.
        if (p.y > std::min(a.y, b.y) && p.y <= std::max(a.y, b.y) && p.x <= std::max(a.x, b.x) &&
            a.y != b.y) {
            // For the square 0..4, p = (2, 2) crosses the side x = 4 alone and is inside. A point
            // on the left side crosses both and is outside; one on the right side is inside.
            float xi = (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
            if (a.x == b.x || p.x <= xi)
                ++crossings;
        }
    }
    return (crossings & 1) != 0;
}

bool pointInPolygon(const Vec2& p, std::span<const Vec2> polygon)
{
    return pointInPolygonOffset(p, polygon, Vec2{});
}

Vec3 parseVec3(std::string_view text, char separator)
{
    return ParseVec3(text, separator);
}

Vec3 parseVec3(std::wstring_view text, wchar_t separator)
{
    return ParseVec3(text, separator);
}

void parseFloatList(std::vector<float>& out, std::string_view text, char separator)
{
    ParseFloatsInto(out, text, separator);
}

void parseFloatList(std::vector<float>& out, std::wstring_view text, wchar_t separator)
{
    ParseFloatsInto(out, text, separator);
}

size_t parseFloatList(std::span<float> out, std::string_view text, char separator)
{
    return ParseFloatsInto(out, text, separator);
}

size_t parseFloatList(std::span<float> out, std::wstring_view text, wchar_t separator)
{
    return ParseFloatsInto(out, text, separator);
}

void parseIntList(std::string_view text, std::vector<int>& out)
{
    ParseInts(text, out);
}

void parseIntList(std::wstring_view text, std::vector<int>& out)
{
    ParseInts(text, out);
}

// "data/ui/menu.xml" gives "data/ui" and "menu.xml": the separator goes to neither part, and a
// path ending in one gives an empty file name.
void splitPath(const wchar_t* path, std::wstring* folder, std::wstring* fileName)
{
    if (!path) {
        ReportErrorLine(kSource, 301);
        return;
    }
    std::wstring_view p(path);
    size_t cut = p.find_last_of(L"\\/");
    if (cut == std::wstring_view::npos) {
        if (folder)
            folder->clear();
        if (fileName)
            fileName->assign(p);
        return;
    }
    if (folder)
        folder->assign(p.substr(0, cut));
    if (fileName)
        fileName->assign(p.substr(cut + 1));
}

// Resolves the path without opening the file, so readFileToBuffer can still refuse it, for example
// for its size.
bool fileExists(std::wstring_view path)
{
    return plat::ResolveDataPath(path).has_value();
}

// A failed open leaves the buffer untouched, a failed read empties it. On success the content
// length is buffer->size() - 1, because of the zero byte.
long readFileToBuffer(std::wstring_view path, std::vector<char>* buffer, const plat::DataKind& kind)
{
    plat::DataFile file = OpenDataFile(path, kind);
    if (!file) {
        ReportErrorLine(kSource, 340);
        return -1;
    }
    if (!buffer)
        return static_cast<long>(file.Size());
    std::vector<uint8_t> bytes;
    if (!file.ReadAll(bytes)) {
        buffer->clear();
        // A file that grew past its bound while it was read is refused as a missing one.
        ReportErrorLine(kSource, file.RefusedAsMissing() ? 340 : 352);
        return -1;
    }
    // A file that shrank or grew meanwhile gives what is there.
    buffer->assign(bytes.begin(), bytes.end());
    buffer->push_back('\0');
    return 0;
}

// The size query is answered before capacity is looked at. To get the whole file a caller needs
// the size plus 1; with less it gets the start of the file, and the result is still 0.
long readFileToBuffer(std::wstring_view path, char* buffer, size_t capacity, const plat::DataKind& kind)
{
    plat::DataFile file = OpenDataFile(path, kind);
    if (!file) {
        ReportErrorLine(kSource, 361);
        return -1;
    }
    if (!buffer)
        return static_cast<long>(file.Size());
    if (capacity == 0) {
        ReportErrorLine(kSource, 372);
        return -1;
    }
    // A file that grew since its size was asked for is cut at what the buffer holds.
    const size_t limit = std::min(static_cast<size_t>(file.Size()), capacity - 1);
    size_t got = 0;
    bool ok = true;
    // ReadAt may give fewer bytes than asked, so the loop goes on from got. 0 is the end of a file
    // that shrank and keeps what was read; a negative result is a failure.
    while (got < limit) {
        const long n = file.ReadAt(static_cast<int64_t>(got), buffer + got, limit - got);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (!ok) {
        buffer[0] = '\0';
        ReportErrorLine(kSource, 381);
        return -1;
    }
    buffer[got] = '\0';
    return 0;
}

Vec2 pixelToWorldF(float x, float y)
{
    const Layout l = CurrentLayout();
    return GamePixelToWorld(x + l.halfEx, y + l.halfEy, l.W, l.H, l.p11, l.p22);
}

Vec2 pixelToWorld(int x, int y)
{
    return pixelToWorldF(static_cast<float>(x), static_cast<float>(y));
}

Vec2 pixelPointToWorld(const Vec2& pixel)
{
    return pixelToWorldF(pixel.x, pixel.y);
}

Vec2 screenOriginWorld()
{
    return pixelToWorldF(0.0f, 0.0f);
}

// 128 logical pixels to the left of screenOriginWorld, at the same height.
Vec2 sceneOriginWorld()
{
    return pixelToWorldF(-128.0f, 0.0f);
}

// Each axis comes to 2 divided by its scale: with a p22 of 1.732 the screen is about 1.155 units
// high.
Vec2 worldScreenSize()
{
    const Layout l = CurrentLayout();
    // |world of pixel (0, 0)| + |world of pixel (W, H)|, without the half-pixel offset.
    float left = std::fabs((0.0f * 2.0f / l.W - 1.0f) / l.p11);
    float right = std::fabs((l.W * 2.0f / l.W - 1.0f) / l.p11);
    float top = std::fabs((0.0f * 2.0f / l.H - 1.0f) / l.p22);
    float bottom = std::fabs((l.H * 2.0f / l.H - 1.0f) / l.p22);
    return Vec2{left + right, top + bottom};
}

// A size is a difference of two positions, so neither the origin nor the half pixel enters: half
// the game area's width is half the world width.
Vec2 pixelSizeToWorldF(float w, float h)
{
    const Layout l = CurrentLayout();
    const Vec2 screen = worldScreenSize();
    return Vec2{screen.x * (w / l.W), screen.y * (h / l.H)};
}

Vec2 pixelSizeToWorld(int w, int h)
{
    return pixelSizeToWorldF(static_cast<float>(w), static_cast<float>(h));
}

Vec2 textureWorldSize(float pixelWidth, float pixelHeight)
{
    return pixelSizeToWorldF(pixelWidth, pixelHeight);
}

// Counts from the corner of the whole game area, where worldToScreen counts from the corner of the
// logical area inside it.
Vec2 worldToPixel(const Vec2& world)
{
    return WorldToGamePixel(world, CurrentLayout());
}

Vec2 worldToScreen(const Vec2& world)
{
    const Layout l = CurrentLayout();
    Vec2 p = WorldToGamePixel(world, l);
    p.x -= l.halfEx;
    p.y -= l.halfEy;
    return p;
}

Vec2 snapToPixel(const Vec2& world)
{
    // worldToScreen lands half a pixel before the pixel pixelToWorld started from; take the
    // nearest whole pixel so that a point already on the grid stays where it is.
    Vec2 s = worldToScreen(world);
    // For a point made from pixel 10, s.x is 9.5; adding 1 gives 10.5 and floor gives 10 again.
    // Unlike a cast, floor also rounds the right way for negative pixels.
    return pixelToWorldF(std::floor(s.x + 1.0f), std::floor(s.y + 1.0f));
}

Vec2 getMouseWorldPos()
{
    const cScreenGeometry& g = cScreenGeometry::Get();
    plat::ScreenPoint cursor = plat::GetCursorScreenPos();
    float x = static_cast<float>(cursor.x - g.clientArea.left);
    float y = static_cast<float>(cursor.y - g.clientArea.top);

    if (g.fullscreen) {
        // A full screen larger than the back buffer (no display mode of its size) shows it
        // scaled over the whole screen.
        const int clientWidth = g.clientArea.right - g.clientArea.left;
        const int clientHeight = g.clientArea.bottom - g.clientArea.top;
        // The size test guards the divisions. On a client area 2048 wide that shows 1024 pixels, x
        // = 600 becomes 300.
        if (clientWidth > 0 && clientHeight > 0
            && (static_cast<float>(clientWidth) != g.displayedWidth
                || static_cast<float>(clientHeight) != g.displayedHeight)) {
            x = x * g.displayedWidth / static_cast<float>(clientWidth);
            y = y * g.displayedHeight / static_cast<float>(clientHeight);
        }
        // Comes after the scaling because the band is given in back-buffer pixels, not in client
        // pixels.
        if (g.framePortrait && g.portraitMode && g.portraitDestValid)
            BandToDisplayed(g.portraitDestRect, g.displayedHeight, y);
        else if (g.frameWidescreen && g.widescreenMode && g.widescreenDestValid)
            BandToDisplayed(g.widescreenDestRect, g.displayedHeight, y);
    }
    return GamePixelToWorld(x, y, g.displayedWidth, g.displayedHeight, g.p11, g.p22);
}
