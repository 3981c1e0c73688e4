/*
 * Exercises the helper functions for bits, random ranges, colours, shapes, number parsing, files
 * and the conversion between pixels and world units. Fixed random and cursor sources replace the
 * real ones, so results can be computed by hand, and error reports go to a temporary log that the
 * tests compare word for word. The coordinate tests share one cScreenGeometry object: a fixture
 * fills in a layout, the conversions read it, and the expected values are derived separately from
 * kUnit or the projection. Set-up and tear-down reset that shared state around each test.
 */
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "platform/os/DataPath.h"
#include "platform/os/Mouse.h"
#include "platform/os/Random.h"
#include "support/TempDir.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Logical pixels per world unit: 768 / (2 tan 30 degrees).
const double kUnit = 384.0 * std::sqrt(3.0);

// Sends error reports into a temp log the test can read.
class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log = m_dir / "log.txt";
        std::wstring wide(m_log.begin(), m_log.end());
        GetLogger().WriteEveryLine();
        GetLogger().SetPath(wide.c_str());
        cScreenGeometry::Reset();
    }
    void TearDown() override
    {
        // The geometry and these sources are shared by the whole process; left set, they would
        // reach into the next test.
        cScreenGeometry::Reset();
        plat::SetRandomSource(nullptr);
        plat::SetCursorPosSource(nullptr);
        plat::ClearDataPathCache();
    }
    std::string Log() const { return TempDir::Read(m_log); }
    // Widens byte by byte without decoding UTF-8, so it suits plain ASCII names; the test with
    // accented names appends its wide part itself.
    std::wstring Wide(const std::string& path) const { return std::wstring(path.begin(), path.end()); }

    // Feeds the random source from a list, then repeats its last value.
    void RandomSequence(std::initializer_list<int> values)
    {
        // The source is called after this function has returned, so the lambda shares ownership of
        // the queue. The list must hold at least one value, since front() is read on each draw.
        auto queue = std::make_shared<std::deque<int>>(values);
        plat::SetRandomSource([queue] {
            int v = queue->front();
            if (queue->size() > 1)
                queue->pop_front();
            return v;
        });
    }

    TempDir m_dir;
    std::string m_log;
};

// ---- bits, numbers, colours ----

TEST_F(UtilsTest, BitIndexWrapsAtThirtyTwoAndTheSignBitIsABit)
{
    EXPECT_EQ(getBit(INT_MIN, 31), 1);
    EXPECT_EQ(getBit(-1, 31), 1);
    EXPECT_EQ(getBit(INT_MIN, 30), 0);
    // 33 wraps to bit 1, which is the one set in 2.
    EXPECT_EQ(getBit(2, 33), 1);
    EXPECT_EQ(getBit(2, 32), 0);

    int flags = 0;
    setBit(flags, 33, true);
    EXPECT_EQ(flags, 2);
    setBit(flags, 31, true);
    EXPECT_EQ(flags, INT_MIN | 2);
    setBit(flags, 1, true); // already set: nothing else moves
    EXPECT_EQ(flags, INT_MIN | 2);
    setBit(flags, 63, false);
    EXPECT_EQ(flags, 2);

    int all = -1;
    setBit(all, 33, false);
    EXPECT_EQ(all, ~2);
}

TEST_F(UtilsTest, LerpDegreesAndDistance)
{
    EXPECT_FLOAT_EQ(lerp(2.0f, 6.0f, 0.25f), 3.0f);
    // A factor past 1 is not clamped: 2 + 4 x 1.5 = 8.
    EXPECT_FLOAT_EQ(lerp(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_FLOAT_EQ(degToRad(180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ(distance2D({1, 1}, {4, 5}), 5.0f);
}

TEST_F(UtilsTest, RandomRangesWithAFixedSource)
{
    plat::SetRandomSource([] { return 1234; });
    // An empty or reversed integer range gives its first bound.
    EXPECT_EQ(randomInt(5, 5), 5);
    EXPECT_EQ(randomInt(5, 3), 3);
    EXPECT_EQ(randomFloat(2.0f, 2.0f), 2.0f);

    struct Case {
        int rand;
        int a, b;
        int expected;
    };
    // The result is a + rand % (b - a), with b left out: 32767 % 800 = 767, and -400 + 767 = 367.
    // The last case has a span too wide for an int.
    for (const Case& c : {Case{0, -400, 400, -400}, Case{799, -400, 400, 399}, Case{32767, -400, 400, 367},
                          Case{32767, 0, 2, 1}, Case{32767, INT_MIN, INT_MAX, INT_MIN + 32767}}) {
        plat::SetRandomSource([r = c.rand] { return r; });
        EXPECT_EQ(randomInt(c.a, c.b), c.expected) << c.rand << " in " << c.a << ".." << c.b;
    }

    // 32767 wraps to 0, so the top of the range is never reached.
    plat::SetRandomSource([] { return 32767; });
    EXPECT_EQ(randomFloat(3.0f, 10.0f), 3.0f);
    plat::SetRandomSource([] { return 32766; });
    EXPECT_LT(randomFloat(3.0f, 10.0f), 10.0f);
    EXPECT_NEAR(randomFloat(3.0f, 10.0f), 3.0 + 32766.0 * 7.0 / 32767.0, 1e-5);
    // With reversed bounds the value runs down from the first one.
    EXPECT_NEAR(randomFloat(10.0f, 3.0f), 10.0 - 32766.0 * 7.0 / 32767.0, 1e-5);
    plat::SetRandomSource([] { return 16383; });
    EXPECT_NEAR(randomFloat(-1.0f, 1.0f), -1.0 + 16383.0 * 2.0 / 32767.0, 1e-6);
}

TEST_F(UtilsTest, RandomPointDrawsXThenY)
{
    // x takes the first draw and y the second. Bounds are used in the order passed, so x starts at
    // 10 and y ends just short of 40; swapped draws would put x near 0.
    RandomSequence({0, 32766});
    Vec2 p = randomPointInBox({10, 20}, {0, 40});
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_NEAR(p.y, 20.0 + 32766.0 * 20.0 / 32767.0, 1e-4);
}

TEST_F(UtilsTest, RandomValuesStayInsideTheirRanges)
{
    plat::SeedRandom(99);
    for (int i = 0; i < 2000; ++i) {
        float f = randomFloat(-0.5f, 0.25f);
        EXPECT_GE(f, -0.5f);
        EXPECT_LT(f, 0.25f);
        int n = randomInt(-3, 4);
        EXPECT_GE(n, -3);
        EXPECT_LE(n, 3);
    }
}

TEST_F(UtilsTest, ColoursPackAsArgb)
{
    EXPECT_EQ(packColorBytes(0x12, 0x34, 0x56, 0x78), 0x12345678u);
    EXPECT_EQ(packColorBytes(255, 0, 0, 0), 0xff000000u);
    // A value beyond a byte keeps its low byte instead of spilling into the next channel.
    EXPECT_EQ(packColorBytes(0, 0x1ff, 0, 0), 0x00ff0000u);

    // 0.5 x 255 = 127.5 becomes 0x7f and 0.25 x 255 = 63.75 becomes 0x3f.
    EXPECT_EQ(packColorARGB(1.0f, 0.5f, 0.25f, 0.0f), 0xff7f3f00u); // truncated, not rounded
    EXPECT_EQ(packColorARGB(0.0f, 1.0f, 1.0f, 1.0f), 0x00ffffffu);
    // A fade that overshoots stays at the end of the range.
    EXPECT_EQ(packColorARGB(-0.01f, 1.2f, 0.0f, 0.0f), 0x00ff0000u);
    // NaN compares false with both ends of the range, yet it has to come out as 0.
    EXPECT_EQ(packColorARGB(1.0001f, 0.0f, -3.0f, NAN), 0xff000000u);
}

// ---- shapes ----

TEST_F(UtilsTest, PointInRectIsStrictAndTakesCornersInAnyOrder)
{
    const Vec2 a{-1, 2}, b{3, -2};
    EXPECT_TRUE(pointInRect({0, 0}, a, b));
    EXPECT_TRUE(pointInRect({0, 0}, b, a));
    EXPECT_TRUE(pointInRect({0, 0}, {a.x, b.y}, {b.x, a.y}));
    for (Vec2 edge : {Vec2{-1, 0}, Vec2{3, 0}, Vec2{0, 2}, Vec2{0, -2}, Vec2{3, 2}})
        EXPECT_FALSE(pointInRect(edge, a, b)) << edge.x << "," << edge.y;
    EXPECT_FALSE(pointInRect({4, 0}, a, b));
    EXPECT_FALSE(pointInRect({0, 0}, {1, 1}, {1, 1}));
}

TEST_F(UtilsTest, PolygonEvenOddRuleWithItsEdgeConvention)
{
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},
        {{15, 5}, false},
        {{-1, 5}, false},
        {{5, 11}, false},
        // Edges: the crossing rule counts the right and upper edges in, left and lower out.
        {{0, 5}, false},
        {{10, 5}, true},
        {{5, 0}, false},
        {{5, 10}, true},
        {{0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointInPolygon(c.p, square), c.inside) << c.p.x << "," << c.p.y;

    // Concave: the notch of a U is outside.
    const std::vector<Vec2> u{{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}};
    // The notch spans x 3 to 6 above y = 3; the other two points lie in the left arm and in the
    // base.
    EXPECT_FALSE(pointInPolygon({4.5f, 6}, u));
    EXPECT_TRUE(pointInPolygon({1.5f, 6}, u));
    EXPECT_TRUE(pointInPolygon({4.5f, 1.5f}, u));

    // Even-odd, not non-zero: the middle of a five-pointed star is outside.
    std::vector<Vec2> star;
    // Steps of 144 degrees visit every second corner of a pentagon, so the sides cross and wind
    // twice around the middle. A ray from there crosses an even number of sides.
    for (int k = 0; k < 5; ++k) {
        double angle = (90.0 + 144.0 * k) * 3.14159265358979 / 180.0;
        star.push_back({static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
    }
    EXPECT_FALSE(pointInPolygon({0, 0}, star));
    EXPECT_TRUE(pointInPolygon({0, 0.8f}, star));
}

TEST_F(UtilsTest, DegeneratePolygonsAreNeverHit)
{
    EXPECT_FALSE(pointInPolygon({0, 0}, std::vector<Vec2>{}));
    // From here on the tested point lies on the shape's own points or lines, where a crossing
    // count could most easily report a hit.
    EXPECT_FALSE(pointInPolygon({1, 1}, std::vector<Vec2>{{1, 1}}));
    EXPECT_FALSE(pointInPolygon({1, 1}, std::vector<Vec2>{{1, 0}, {1, 2}}));
    EXPECT_FALSE(pointInPolygon({1, 1}, std::vector<Vec2>{{0, 1}, {2, 1}}));
    EXPECT_FALSE(pointInPolygon({1, 1}, std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_FALSE(pointInPolygonOffset({1, 1}, std::vector<Vec2>{}, {1, 1}));
}

TEST_F(UtilsTest, PolygonOffsetMovesEveryPoint)
{
    const Vec2 triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    const Vec2 offset{10, -5};
    // Two points lie inside the triangle and two outside, so both answers are compared. Inside
    // means x and y above 0 and x + y below 4.
    for (Vec2 p : {Vec2{1, 1}, Vec2{3, 3}, Vec2{-1, 1}, Vec2{0.5f, 3}}) {
        Vec2 moved{p.x + offset.x, p.y + offset.y};
        EXPECT_EQ(pointInPolygonOffset(moved, triangle, offset), pointInPolygon(p, triangle));
        EXPECT_EQ(pointInPolygonOffset(p, triangle, Vec2{}), pointInPolygon(p, triangle));
    }
    EXPECT_TRUE(pointInPolygonOffset({11, -4}, triangle, offset));
    EXPECT_FALSE(pointInPolygonOffset({1, 1}, triangle, offset));
}

// ---- parsers ----

TEST_F(UtilsTest, IntListTakesEveryRunOfDigits)
{
    struct Case {
        std::wstring text;
        std::vector<int> expected;
    };
    // A minus sign is no digit, so it is skipped like any other separator. A run too large for an
    // int is held at INT_MAX.
    const Case cases[] = {
        {L"12,7,300", {12, 7, 300}},
        {L"ab1cd22", {1, 22}},
        {L"", {}},
        {L"-5 x 06", {5, 6}},
        {L"99999999999999,3", {INT_MAX, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> out;
        parseIntList(c.text, out);
        EXPECT_EQ(out, c.expected);
    }
    // Results are added after what the list already holds.
    std::vector<int> list{4};
    parseIntList(std::string_view("8;9"), list);
    EXPECT_EQ(list, (std::vector<int>{4, 8, 9}));
}

TEST_F(UtilsTest, Vec3KeepsOneForMissingParts)
{
    auto expectVec = [](Vec3 v, float x, float y, float z) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
    };
    expectVec(parseVec3(std::string_view("0.5"), ','), 0.5f, 1, 1);
    expectVec(parseVec3(std::string_view("1;2;3;4"), ';'), 1, 2, 3);
    // The middle part cannot be read as a number and keeps 1; the others show that leading spaces
    // and exponents are accepted.
    expectVec(parseVec3(std::wstring_view(L" -0.25, x ,3e1"), L','), -0.25f, 1, 30);
    expectVec(parseVec3(std::wstring_view(L""), L','), 1, 1, 1);
    expectVec(parseVec3(std::wstring_view(L"2,,+4"), L','), 2, 1, 4);
}

TEST_F(UtilsTest, FloatListFillsInOrderAndRespectsItsSpace)
{
    std::vector<float> out{9, 9, 9};
    parseFloatList(out, std::wstring_view(L"0.5;-1.25"), L';');
    EXPECT_EQ(out, (std::vector<float>{0.5f, -1.25f}));
    parseFloatList(out, std::string_view(" 3 ; +4;"), ';');
    EXPECT_EQ(out, (std::vector<float>{3, 4}));
    // Unlike parseVec3, an unreadable part gives 0 here and keeps its place.
    parseFloatList(out, std::string_view("1;abc;2"), ';');
    EXPECT_EQ(out, (std::vector<float>{1, 0, 2}));

    // Only two elements are offered to the parser; the third is a guard that shows extra values
    // are dropped.
    float pair[3] = {0, 0, -7};
    EXPECT_EQ(parseFloatList(std::span<float>(pair, 2), std::wstring_view(L"1.5;2.5;3.5;4.5"), L';'), 2u);
    EXPECT_EQ(pair[0], 1.5f);
    EXPECT_EQ(pair[1], 2.5f);
    EXPECT_EQ(pair[2], -7.0f);
}

TEST_F(UtilsTest, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // pointer.
    std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    // A reader that follows the locale would stop at the point and take 0.5 as 0.
    Vec3 v = parseVec3(std::string_view("0.5,2.25"), ',');
    std::vector<float> list;
    parseFloatList(list, std::wstring_view(L"1.75;-0.5"), L';');
    // Put back before the checks, as the locale belongs to the whole process.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 2.25f);
    EXPECT_EQ(list, (std::vector<float>{1.75f, -0.5f}));
}

// ---- paths and files ----

TEST_F(UtilsTest, SplitPathAtTheLastSeparator)
{
    struct Case {
        const wchar_t* path;
        std::wstring folder;
        std::wstring file;
    };
    // Both kinds of separator count, the last one decides, and it belongs to neither part.
    const Case cases[] = {
        {L"data\\scene1\\a.png", L"data\\scene1", L"a.png"},
        {L"data/CE\\scene81/x.png", L"data/CE\\scene81", L"x.png"},
        {L"file.txt", L"", L"file.txt"},
        {L"dir/", L"dir", L""},
        {L"/x", L"", L"x"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that an empty part is written too.
        std::wstring folder = L"old", file = L"old";
        splitPath(c.path, &folder, &file);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
    }
    std::wstring file;
    splitPath(L"a/b/c", nullptr, &file);
    EXPECT_EQ(file, L"c");
    std::wstring folder;
    splitPath(L"a/b/c", &folder, nullptr);
    EXPECT_EQ(folder, L"a/b");
    EXPECT_EQ(Log(), "");
}

TEST_F(UtilsTest, SplitPathOfNullReportsAndLeavesTheOutputs)
{
    std::wstring folder = L"keep", file = L"keep";
    splitPath(nullptr, &folder, &file);
    EXPECT_EQ(folder, L"keep");
    EXPECT_EQ(file, L"keep");
    EXPECT_EQ(Log(), "--->Error in file: utils, on line:301\r\n");
}

TEST_F(UtilsTest, MissingFileIsReportedAndGivesMinusOne)
{
    const std::wstring missing = Wide(m_dir / "nothing.txt");
    EXPECT_FALSE(fileExists(missing));
    // With a null buffer the call asks only for the size; with a buffer, 0 means success. Each
    // form returns -1 on failure.
    EXPECT_EQ(readFileToBuffer(missing, nullptr, plat::datakind::kXml), -1);
    std::vector<char> buffer{'x'};
    EXPECT_EQ(readFileToBuffer(missing, &buffer, plat::datakind::kXml), -1);
    char raw[4] = "abc";
    EXPECT_EQ(readFileToBuffer(missing, raw, sizeof raw, plat::datakind::kXml), -1);
    EXPECT_STREQ(raw, "abc");
    EXPECT_EQ(Log(), "--->Error in file: utils, on line:340\r\n"
                     "--->Error in file: utils, on line:340\r\n"
                     "--->Error in file: utils, on line:361\r\n");
    // A folder is not a file to read.
    EXPECT_EQ(readFileToBuffer(Wide(m_dir.Path().string()), nullptr, plat::datakind::kXml), -1);
}

TEST_F(UtilsTest, FileReadsWholeWithAClosingZero)
{
    // The length is given because the text holds a zero byte in its middle, where a plain literal
    // would end; 19 takes in the literal's own closing zero too.
    const std::string bytes("line one\r\n\0binary\xff", 19);
    m_dir.Write("Data/Scene1/Text.BIN", bytes);
    // Found whatever the case of its path elements, with either separator.
    const std::wstring path = Wide(m_dir / "data\\scene1\\text.bin");
    EXPECT_TRUE(fileExists(path));
    // The size leaves out the closing zero, so a buffer needs one byte more, 20 here.
    EXPECT_EQ(readFileToBuffer(path, nullptr, plat::datakind::kXml), 19);

    std::vector<char> buffer;
    ASSERT_EQ(readFileToBuffer(path, &buffer, plat::datakind::kXml), 0);
    ASSERT_EQ(buffer.size(), 20u);
    EXPECT_EQ(std::string(buffer.data(), 19), bytes);
    EXPECT_EQ(buffer[19], '\0');

    std::vector<char> raw(20, 'x');
    ASSERT_EQ(readFileToBuffer(path, raw.data(), raw.size(), plat::datakind::kXml), 0);
    EXPECT_EQ(std::string(raw.data(), 19), bytes);
    EXPECT_EQ(raw[19], '\0');

    m_dir.Write("empty.txt", "");
    // 0 is a valid size here, distinct from the -1 of a failure.
    EXPECT_EQ(readFileToBuffer(Wide(m_dir / "empty.txt"), nullptr, plat::datakind::kXml), 0);
    ASSERT_EQ(readFileToBuffer(Wide(m_dir / "empty.txt"), &buffer, plat::datakind::kXml), 0);
    EXPECT_EQ(buffer, std::vector<char>{'\0'});
    EXPECT_EQ(Log(), "");
}

TEST_F(UtilsTest, FileThatGrewAfterItsSizeWasAskedStaysInsideTheBuffer)
{
    const std::string path = m_dir.Write("grow.txt", "12345");
    const std::wstring wide = Wide(path);
    long size = readFileToBuffer(wide, nullptr, plat::datakind::kXml);
    ASSERT_EQ(size, 5);
    m_dir.Write("grow.txt", "1234567890ABCDEF");

    // The buffer is what the size asked for, then guard bytes that must stay untouched.
    std::vector<char> memory(static_cast<size_t>(size) + 1 + 8, '#');
    // The file now has 16 bytes, but only capacity minus one, 5, are copied so that the closing
    // zero still fits.
    ASSERT_EQ(readFileToBuffer(wide, memory.data(), static_cast<size_t>(size) + 1, plat::datakind::kXml), 0);
    EXPECT_EQ(std::string(memory.data()), "12345");
    EXPECT_EQ(std::string(memory.data() + size + 1, 8), "########");

    // No room even for the closing zero, so the call has to fail.
    EXPECT_EQ(readFileToBuffer(wide, memory.data(), 0, plat::datakind::kXml), -1);
    EXPECT_EQ(Log(), "--->Error in file: utils, on line:372\r\n");
}

TEST_F(UtilsTest, WidePathsAboveByteRangeAreUtf8Names)
{
    m_dir.Write("caf\xc3\xa9 \xe4\xb8\xad.txt", "ok");
    // The low byte of U+4E2D is 0x2d, a hyphen, which is the name the last check looks for.
    const std::wstring path = Wide(m_dir.Path().string()) + L"/caf\u00e9 \u4e2d.txt";
    EXPECT_TRUE(fileExists(path));
    std::vector<char> buffer;
    ASSERT_EQ(readFileToBuffer(path, &buffer, plat::datakind::kXml), 0);
    EXPECT_STREQ(buffer.data(), "ok");
    // Keeping only the low byte would have named another file.
    EXPECT_FALSE(fileExists(Wide(m_dir.Path().string()) + L"/caf\u00e9 \u002d.txt"));
}

// ---- coordinates ----

struct LayoutCase {
    const char* name;
    float width, height;
    // What the game area adds to the 1024 x 768 logical picture; half of it lies on each side.
    int extraWidth, extraHeight;
};

// GoogleTest finds this through argument-dependent lookup and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs each coordinate test once per layout, with the displayed size equal to the game area so
// that the two cannot disagree.
class Coordinates : public UtilsTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        // The base resets the geometry, so the layout has to be filled in afterwards.
        UtilsTest::SetUp();
        const LayoutCase& c = GetParam();
        cScreenGeometry& g = cScreenGeometry::Get();
        g.gameWidth = c.width;
        g.gameHeight = c.height;
        g.widescreenPatch = c.extraWidth != 0 || c.extraHeight != 0;
        g.extraWidth = c.extraWidth;
        g.extraHeight = c.extraHeight;
        g.displayedWidth = c.width;
        g.displayedHeight = c.height;
        // Last, because the projection follows from the sizes set above.
        g.UpdateProjection();
    }
    // The default tolerance is meant for world units, where it is about 0.007 of a pixel. Callers
    // that compare pixels pass 1e-3.
    static void ExpectNear(Vec2 got, double x, double y, double tolerance = 1e-5)
    {
        EXPECT_NEAR(got.x, x, tolerance);
        EXPECT_NEAR(got.y, y, tolerance);
    }
};

const LayoutCase kLayouts[] = {
    {"Plain", 1024, 768, 0, 0},
    {"Wide1366", 1366, 768, 342, 0},
    {"Wide1280x800", 1280, 800, 256, 32},
};

TEST_P(Coordinates, LogicalPixelsSitAtTheSameWorldPointOnEveryLayout)
{
    // A logical pixel's world point does not depend on the game area around it.
    for (Vec2 p : {Vec2{0, 0}, Vec2{512, 384}, Vec2{1023, 767}, Vec2{-128, 100}, Vec2{1151, 700}})
        ExpectNear(pixelToWorldF(p.x, p.y), (p.x - 512.5) / kUnit, (384.5 - p.y) / kUnit);
    // x is (100 - 512.5) / 665.1 = -0.620 and y is (384.5 - 200) / 665.1 = 0.277. World y grows
    // upwards while pixel y grows downwards.
    ExpectNear(pixelToWorld(100, 200), (100 - 512.5) / kUnit, (384.5 - 200) / kUnit);
    ExpectNear(pixelPointToWorld({100, 200}), (100 - 512.5) / kUnit, (384.5 - 200) / kUnit);
    // One world unit is 665.1 pixels both ways.
    EXPECT_NEAR(pixelToWorldF(665.1f, 0).x - pixelToWorldF(0, 0).x, 1.0, 1e-4);
    EXPECT_NEAR(pixelToWorldF(0, 0).y - pixelToWorldF(0, 665.1f).y, 1.0, 1e-4);
}

TEST_P(Coordinates, PixelsRoundTripThroughWorldUnits)
{
    const LayoutCase& c = GetParam();
    for (Vec2 p : {Vec2{0, 0}, Vec2{37, 611}, Vec2{1023, 767}, Vec2{-128, 5}, Vec2{1151, 384}}) {
        Vec2 world = pixelToWorldF(p.x, p.y);
        // Back to the logical pixel, half a pixel before its start (the texel offset).
        ExpectNear(worldToScreen(world), p.x - 0.5, p.y - 0.5, 1e-3);
        // The game-area pixel, without the widescreen shift.
        ExpectNear(worldToPixel(world), p.x + c.extraWidth / 2.0 - 0.5, p.y + c.extraHeight / 2.0 - 0.5, 1e-3);
        // Adding back the half pixel closes the round trip; without it each pass would shift the
        // point by half a pixel.
        Vec2 back = worldToScreen(world);
        ExpectNear(pixelToWorldF(back.x + 0.5f, back.y + 0.5f), world.x, world.y);
    }
    // The world centre is the middle of the game area.
    ExpectNear(worldToPixel({0, 0}), c.width / 2.0, c.height / 2.0, 1e-3);
}

TEST_P(Coordinates, ScreenAndSceneOrigins)
{
    const LayoutCase& c = GetParam();
    Vec2 screen = screenOriginWorld();
    Vec2 scene = sceneOriginWorld();
    ExpectNear(screen, -512.5 / kUnit, 384.5 / kUnit);
    ExpectNear(scene, (-128 - 512.5) / kUnit, screen.y);
    EXPECT_NEAR(screen.x - scene.x, 128.0 / kUnit, 1e-5);
    ExpectNear(worldToPixel(screen), c.extraWidth / 2.0 - 0.5, c.extraHeight / 2.0 - 0.5, 1e-3);
    // Scene pixel sx is logical sx - 128; scene pixels come back the same way.
    for (int sx : {0, 128, 640, 1279}) {
        Vec2 world = pixelToWorld(sx - 128, 300);
        EXPECT_NEAR(worldToScreen(world).x + 0.5 + 128, sx, 1e-3);
        EXPECT_NEAR(world.x - scene.x, sx / kUnit, 1e-5);
    }
}

TEST_P(Coordinates, SizesScaleWithTheGameArea)
{
    const LayoutCase& c = GetParam();
    ExpectNear(worldScreenSize(), c.width / kUnit, c.height / kUnit);
    // Sizes are divided by the scale alone; the half-pixel and centre offsets belong to positions.
    ExpectNear(pixelSizeToWorld(100, 50), 100 / kUnit, 50 / kUnit);
    ExpectNear(pixelSizeToWorldF(-64.5f, 1280), -64.5 / kUnit, 1280 / kUnit);
    ExpectNear(textureWorldSize(256, 128), 256 / kUnit, 128 / kUnit);
    // From the top-left corner of the game area (its pixel edge, past the half-pixel offset)
    // the whole size lands on the bottom-right corner.
    Vec2 topLeft = pixelToWorldF(-c.extraWidth / 2.0f + 0.5f, -c.extraHeight / 2.0f + 0.5f);
    // On Wide1366 the left edge is at (-170.5 - 512.5) / kUnit = -683 / kUnit, and adding 1366 /
    // kUnit gives +683 / kUnit.
    Vec2 size = pixelSizeToWorldF(c.width, c.height);
    EXPECT_NEAR(topLeft.x + size.x, -topLeft.x, 1e-5);
    EXPECT_NEAR(topLeft.y - size.y, -topLeft.y, 1e-5);
}

TEST_P(Coordinates, SnappingFindsTheNearestWholePixelAndStaysThere)
{
    for (Vec2 p : {Vec2{10, 20}, Vec2{0, 0}, Vec2{-128, -3}, Vec2{1151, 767}}) {
        Vec2 onGrid = pixelToWorldF(p.x, p.y);
        ExpectNear(snapToPixel(onGrid), onGrid.x, onGrid.y);
        // Snapping twice must change nothing, or a snapped object would creep.
        ExpectNear(snapToPixel(snapToPixel(onGrid)), onGrid.x, onGrid.y);
    }
    Vec2 expected = pixelToWorld(10, 21);
    ExpectNear(snapToPixel(pixelToWorldF(10.3f, 20.7f)), expected.x, expected.y);
    // Nearest also holds below zero: -5.6 goes to -6, where cutting off the fraction would give
    // -5.
    expected = pixelToWorld(-6, -2);
    ExpectNear(snapToPixel(pixelToWorldF(-5.6f, -2.4f)), expected.x, expected.y);
}

TEST_P(Coordinates, MouseIsReadInDisplayedPixelsOfTheClientArea)
{
    const LayoutCase& c = GetParam();
    cScreenGeometry& g = cScreenGeometry::Get();
    // The client area sits away from the screen's corner, so 100 and 50 must be taken off the
    // pointer position. Its size equals the back buffer, so nothing is scaled.
    g.clientArea = {100, 50, 100 + static_cast<int>(c.width), 50 + static_cast<int>(c.height)};
    plat::SetCursorPosSource([] { return plat::ScreenPoint{100 + 10, 50 + 20}; });
    // Game-area pixel (10, 20): the logical offset is not applied to the pointer.
    Vec2 expected = worldToPixel({0, 0}); // sanity of the layout
    EXPECT_NEAR(expected.x, c.width / 2.0, 1e-3);
    ExpectNear(getMouseWorldPos(), (10 - 0.5 - c.width / 2.0) / kUnit, (c.height / 2.0 - 20 + 0.5) / kUnit);
}

TEST_P(Coordinates, AFullScreenLargerThanTheBackBufferIsReadScaledToIt)
{
    const LayoutCase& c = GetParam();
    cScreenGeometry& g = cScreenGeometry::Get();
    // The back buffer shown over a 1920 x 1080 screen; a window of its own size reads 1:1.
    g.fullscreen = true;
    g.clientArea = {0, 0, 1920, 1080};
    const double sx = c.width / 1920.0;
    const double sy = c.height / 1080.0;
    // 960 is half the screen width, so it maps to half the back buffer on each layout; 270 is a
    // quarter of the height.
    plat::SetCursorPosSource([] { return plat::ScreenPoint{960, 270}; });
    ExpectNear(getMouseWorldPos(), (960 * sx - 0.5 - c.width / 2.0) / kUnit, (c.height / 2.0 - 270 * sy + 0.5) / kUnit);
    g.fullscreen = false;
    // The same pointer in a window of the back buffer's size is read as pixel (960, 270) directly.
    g.clientArea = {0, 0, static_cast<int>(c.width), static_cast<int>(c.height)};
    ExpectNear(getMouseWorldPos(), (960 - 0.5 - c.width / 2.0) / kUnit, (c.height / 2.0 - 270 + 0.5) / kUnit);
}

// The layout name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, Coordinates, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Full screen with the 4:3 picture letterboxed on a portrait back buffer.
class LetterboxMouse : public UtilsTest {
protected:
    void SetUp() override
    {
        UtilsTest::SetUp();
        cScreenGeometry& g = cScreenGeometry::Get();
        g.fullscreen = true;
        g.displayedWidth = 768;
        g.displayedHeight = 1024;
        // Equal to the displayed size, so only the letterbox correction changes the pointer.
        g.clientArea = {0, 0, 768, 1024};
        g.portraitMode = true;
        g.framePortrait = true;
        g.portraitDestValid = true;
        // 768 wide at 4:3 is 576 high; centred in 1024 that leaves 224 above and below.
        g.portraitDestRect = {0, 224, 768, 800};
    }
    // Maps a displayed pixel to the range -1 to 1, divides by the projection's scale and flips y.
    // It works from p11 and p22 directly, so the expected values do not pass through the pixel
    // functions under test.
    static Vec2 DisplayedPixelToWorld(double x, double y)
    {
        const cScreenGeometry& g = cScreenGeometry::Get();
        return Vec2{static_cast<float>(((x - 0.5) * 2 / 768 - 1) / g.p11),
                    static_cast<float>(-(((y - 0.5) * 2 / 1024 - 1) / g.p22))};
    }
    void PointerAt(int x, int y)
    {
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    static void ExpectSame(Vec2 got, Vec2 expected)
    {
        EXPECT_NEAR(got.x, expected.x, 1e-5);
        EXPECT_NEAR(got.y, expected.y, 1e-5);
    }
};

TEST_F(LetterboxMouse, BandIsStretchedOverTheDisplayedHeight)
{
    struct Case {
        int screenY;
        double displayedY;
    };
    // (1 - (800 - y) / 576) x 1024, truncated.
    for (Case c : {Case{224, 0}, Case{800, 1024}, Case{512, 512}, Case{368, 256}, Case{300, 135}}) {
        // For y = 368 the fraction is 1 - 432 / 576 = 0.25, giving 256; for 300 the result is
        // 135.1, cut to 135. x is left as it is.
        PointerAt(200, c.screenY);
        ExpectSame(getMouseWorldPos(), DisplayedPixelToWorld(200, c.displayedY));
    }
}

TEST_F(LetterboxMouse, CorrectionNeedsFullScreenTheFrameFlagAndARectangle)
{
    PointerAt(200, 368);
    const Vec2 plain = DisplayedPixelToWorld(200, 368);
    const Vec2 mapped = DisplayedPixelToWorld(200, 256);
    cScreenGeometry& g = cScreenGeometry::Get();

    // From here conditions are taken away and put back one by one; without a usable band the
    // pointer must read as plain.
    g.framePortrait = false;
    ExpectSame(getMouseWorldPos(), plain);
    // The widescreen band is the fallback when portrait does not apply.
    g.widescreenMode = true;
    g.frameWidescreen = true;
    g.widescreenDestValid = true;
    g.widescreenDestRect = {0, 224, 768, 800};
    ExpectSame(getMouseWorldPos(), mapped);
    g.widescreenDestValid = false;
    ExpectSame(getMouseWorldPos(), plain);

    g.framePortrait = true;
    // The widescreen rectangle is still marked invalid, so there is no band to fall back on.
    g.portraitDestValid = false;
    ExpectSame(getMouseWorldPos(), plain);
    g.portraitDestValid = true;
    g.fullscreen = false;
    ExpectSame(getMouseWorldPos(), plain);
    // A band of no height is left alone rather than divided by.
    g.fullscreen = true;
    // Top and bottom are both 300, which would make the divisor 0.
    g.portraitDestRect = {0, 300, 768, 300};
    ExpectSame(getMouseWorldPos(), plain);
}

} // namespace
