/*
 * Pins down how text from XML and paths becomes game values: numbers, booleans, colours, point
 * lists, split strings, converted encodings and whole files. The attribute and named-colour tests
 * run tables of input and expected result, with a fallback that shows whether the text was read at
 * all. Other tests parse a small XML document in memory or write a file to a temporary folder. The
 * locale and the debug sink belong to the whole process, so the tests that set them restore or
 * clear them before ending.
 */
#include "Engine/dev/core/utils.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DebugOutput.h"
#include "support/TempDir.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

struct IntCase {
    const char* text;
    int fallback;
    int expected;
};

TEST(AttributeParsers, IntegersAcceptTheGameWords)
{
    // The fallback 7 differs from every parsed value, so a 7 means the text was refused. "auto" is
    // a word worth 0, not a request for the fallback. Numbers are read as a prefix (" -3x" gives
    // -3), and values beyond 32 bits stop at the nearest limit. "yep" and "nope" are words for the
    // boolean parser only.
    const IntCase cases[] = {
        {nullptr, 7, 7},   {"auto", 7, 0},   {"AUTO", 7, 0},  {"true", 7, 1},
        {"Yes", 7, 1},     {"false", 7, 0},  {"NO", 7, 0},    {"yep", 7, 7},
        {"nope", 7, 7},    {"42", 7, 42},    {" -3x", 7, -3}, {"+5", 7, 5},
        {"abc", 7, 7},     {"", 7, 7},       {"-", 7, 7},     {"99999999999", 7, 2147483647},
        {"-99999999999", 7, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntAttribute(c.text, c.fallback), c.expected) << (c.text ? c.text : "(null)");
}

struct FloatCase {
    const char* text;
    float fallback;
    float expected;
};

TEST(AttributeParsers, FloatsAcceptAutoAndDecimals)
{
    // Of the words, "auto" counts here but "true" does not. "1e-60" is too small for a float and
    // gives 0, not the fallback 4: underflow is still a number read.
    const FloatCase cases[] = {
        {nullptr, 2.5f, 2.5f}, {"auto", 2.5f, 0.0f}, {"1.25", 0.0f, 1.25f}, {"-0.5e1", 0.0f, -5.0f},
        {"+.5", 0.0f, 0.5f},   {" 3", 0.0f, 3.0f},   {"x", 3.0f, 3.0f},     {"true", 3.0f, 3.0f},
        {"7.5px", 0.0f, 7.5f}, {"--1", 4.0f, 4.0f},  {"1e-60", 4.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ParseFloatAttribute(c.text, c.fallback), c.expected) << (c.text ? c.text : "(null)");
}

TEST(AttributeParsers, FloatsIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text that the returned pointer
    // refers to.
    std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    // In this locale the decimal point is a comma; a parser that followed it would stop at the dot
    // and give 1.
    float value = ParseFloatAttribute("1.5", 0.0f);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_FLOAT_EQ(value, 1.5f);
}

struct BoolCase {
    const char* text;
    bool fallback;
    bool expected;
};

TEST(AttributeParsers, BooleansAcceptTheGameWords)
{
    // Digits are not booleans: "0" with a true fallback stays true. "maybe" stands twice, once
    // with each fallback, to show that the fallback decides.
    const BoolCase cases[] = {
        {nullptr, true, true}, {"YEP", false, true},  {"yes", false, true},  {"True", false, true},
        {"nope", true, false}, {"No", true, false},   {"false", true, false}, {"auto", true, false},
        {"maybe", true, true}, {"maybe", false, false}, {"1", false, false},  {"0", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseBoolAttribute(c.text, c.fallback), c.expected) << (c.text ? c.text : "(null)");
}

TEST(Colours, ParseColorNamesAndHex)
{
    struct Case {
        const char* text;
        sColorRGB expected;
    };
    // Three different channels, so a mix-up between them shows. The blue 0.6 x 255 = 153 is the
    // byte expected where a pair cannot be read.
    const sColorRGB fallback{0.2f, 0.4f, 0.6f};
    // In the short form each digit is doubled: "#f80" is ff, 88, 00. Any other digit count, such
    // as the five of "#12345", gives the whole fallback.
    const Case cases[] = {
        {"#f80", {1.0f, 0x88 / 255.0f, 0.0f}},
        {"#FF8000", {1.0f, 0x80 / 255.0f, 0.0f}},
        {"Orange", {1.0f, 0.5f, 0.0f}},
        {"YELLOW", {1.0f, 1.0f, 0.5f}},
        {"cyan", {0.0f, 1.0f, 1.0f}},
        {"#12345", fallback},
        {"#", fallback},
        {"purple", fallback},
        {"", fallback},
        {nullptr, fallback},
        // An unreadable pair keeps the default channel (as a byte).
        {"#ff00zz", {1.0f, 0.0f, 153 / 255.0f}},
    };
    for (const auto& c : cases) {
        sColorRGB got = ParseColor(c.text, fallback.r, fallback.g, fallback.b);
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
    }
}

TEST(Colours, ReadColorAttributesUsesBytesAndDefaults)
{
    tinyxml2::XMLDocument doc;
    // Blue is left out on purpose so that its default is used; alpha "auto" must give 0, not the
    // default 1.
    ASSERT_EQ(doc.Parse(R"(<startColor red="255" green="51" alpha="auto"/>)"), tinyxml2::XML_SUCCESS);
    sColorRGBA c = ReadColorAttributes(doc.RootElement(), 0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 127 / 255.0f); // trunc(0.5 x 255)
    EXPECT_FLOAT_EQ(c.a, 0.0f);

    // Without an element the defaults come back unrounded: through a byte, 0.1 would become 25 /
    // 255, about 0.098.
    sColorRGBA none = ReadColorAttributes(nullptr, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(none.r, 0.1f);
    EXPECT_FLOAT_EQ(none.a, 0.4f);
}

TEST(PointLists, CameraUnitsStayAndScenePixelsAreConverted)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<r>
        <region units="Camera"><point x="0" y="0"/><point x="0.25" y="auto"/></region>
        <region><point x="0" y="0"/><point x="130.9" y="-20.5"/><other x="5"/><point y="4"/></region>
        <region><point x="1e30" y="-1e30"/><point x="nan" y="inf"/></region>
    </r>)"),
              tinyxml2::XML_SUCCESS);
    auto* camera = doc.RootElement()->FirstChildElement("region");
    auto* scene = camera->NextSiblingElement("region");
    auto* extreme = scene->NextSiblingElement("region");

    // The stale point must be gone after the first read: the list is replaced, not appended to.
    std::vector<Vec2> points{{9, 9}};
    ReadPointList(camera, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(points[0].y, 0.0f);
    EXPECT_FLOAT_EQ(points[1].x, 0.25f);
    EXPECT_FLOAT_EQ(points[1].y, 0.0f);

    ReadPointList(scene, points);
    // The "other" element is passed over, while the point without an x still counts.
    ASSERT_EQ(points.size(), 3u);
    // Scene x is shifted left by 128 pixels before conversion, y is not: (0, 0) becomes (-128, 0).
    Vec2 origin = pixelToWorld(-128, 0);
    EXPECT_FLOAT_EQ(points[0].x, origin.x);
    EXPECT_FLOAT_EQ(points[0].y, origin.y);
    // Fractions are cut toward zero: 130.9 gives 130 - 128 = 2, and -20.5 gives -20, where
    // rounding down would give -21.
    Vec2 second = pixelToWorld(2, -20);
    EXPECT_FLOAT_EQ(points[1].x, second.x);
    EXPECT_FLOAT_EQ(points[1].y, second.y);
    // The missing x reads as 0, hence -128 again.
    Vec2 third = pixelToWorld(-128, 4);
    EXPECT_FLOAT_EQ(points[2].x, third.x);

    // Numbers beyond any pixel still give points, without overflow.
    ReadPointList(extreme, points);
    EXPECT_EQ(points.size(), 2u);

    // A null element still empties the list, so no points of an earlier read linger.
    ReadPointList(nullptr, points);
    EXPECT_TRUE(points.empty());
}

TEST(Strings, SplitStringDropsEmptyPieces)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitString("a//b", '/', false), (V{"a", "b"}));
    // With true the separator stays on the end of its piece, yet the empty piece between the two
    // slashes is still dropped rather than kept as "/".
    EXPECT_EQ(SplitString("a//b", '/', true), (V{"a/", "b"}));
    EXPECT_EQ(SplitString("/guide/chapter/", '/', false), (V{"guide", "chapter"}));
    EXPECT_EQ(SplitString("x/", '/', true), (V{"x/"}));
    EXPECT_TRUE(SplitString("", '/', false).empty());
    EXPECT_TRUE(SplitString("///", '/', true).empty());
}

TEST(Strings, SplitWideStringKeepsEmptyPieces)
{
    using V = std::vector<std::wstring>;
    // Every separator makes one more piece, so positions hold: two commas give three pieces, and
    // an empty text gives one empty piece.
    EXPECT_EQ(SplitWideString(L"a,,b", L','), (V{L"a", L"", L"b"}));
    EXPECT_EQ(SplitWideString(L"a,", L','), (V{L"a", L""}));
    EXPECT_EQ(SplitWideString(L"", L','), (V{L""}));
    EXPECT_EQ(SplitWideString(L"abc", L','), (V{L"abc"}));
}

TEST(Strings, FindXmlPathDescendsToFirstChildOfEachName)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<xml>
        <guide><chapter id="1"/><chapter id="2"/></guide>
        <guide><chapter id="3"><page/></chapter></guide>
    </xml>)"),
              tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.RootElement();
    const auto* found = FindXmlPath(root, "guide/chapter");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Attribute("id"), "1");
    // Only the first "guide" is looked at.
    EXPECT_EQ(FindXmlPath(root, "guide/chapter/page"), nullptr);
    EXPECT_EQ(FindXmlPath(root, "guide/missing"), nullptr);
    // A path without any name finds nothing, not the root itself.
    EXPECT_EQ(FindXmlPath(root, ""), nullptr);
    EXPECT_EQ(FindXmlPath(root, "//"), nullptr);
    EXPECT_EQ(FindXmlPath(root, nullptr), nullptr);
    EXPECT_EQ(FindXmlPath(static_cast<const tinyxml2::XMLElement*>(nullptr), "guide"), nullptr);
    EXPECT_EQ(FindXmlPath(root, "/guide/"), root->FirstChildElement("guide"));
}

TEST(TextConversion, ConvertsWithoutFixedBuffers)
{
    EXPECT_EQ(Utf8ToWide("Gr\xC3\xBC\xC3\x9F"), L"Gr\u00FC\u00DF");
    EXPECT_EQ(Utf8ToWide(nullptr), L"");
    // The parts are joined as they stand, with no separator added; the folder brings its own
    // slash. A null part counts as empty.
    EXPECT_EQ(Utf8JoinToWide("data/Scene15/", "scene.mis"), L"data/Scene15/scene.mis");
    EXPECT_EQ(Utf8JoinToWide(nullptr, "x.xml"), L"x.xml");
    EXPECT_EQ(Utf8ToWideString("\xE2\x82\xAC"), L"\u20AC");
    EXPECT_EQ(WideToStaticAnsi(L"\u00FC"), "\xC3\xBC");
    EXPECT_EQ(WideToStaticAnsi(nullptr), "");
    // Byte by byte, not UTF-8.
    EXPECT_EQ(StringToStaticWide("\xC3\xBC"), L"\u00C3\u00BC");
    EXPECT_EQ(CaretsToNewlines("a^b^"), "a\nb\n");

    // Texts longer than the old 1024-unit buffers come through whole.
    std::string longPath(5000, 'p');
    EXPECT_EQ(StringToStaticWide(longPath).size(), 5000u);
    EXPECT_EQ(WideToStaticAnsi(std::wstring(5000, L'q').c_str()).size(), 5000u);
    EXPECT_EQ(Utf8JoinToWide(longPath.c_str(), longPath.c_str()).size(), 10000u);
}

TEST(Other, DebugPrintfFormatsWholeText)
{
    std::string got;
    // Each call overwrites the last text, so the 600-character message below passes only if it
    // arrives in one piece.
    plat::SetDebugOutputSink([&](std::string_view text) { got = text; });
    DebugPrintf("node %d says %s", 12, "hi");
    EXPECT_EQ(got, "node 12 says hi");
    std::string longText(600, 'z');
    DebugPrintf("%s", longText.c_str());
    EXPECT_EQ(got, longText);
    // The sink refers to the local string, so it must be removed before that string goes out of
    // scope.
    plat::SetDebugOutputSink(nullptr);
}

TEST(Other, ReadWholeTextFileResolvesAndKeepsEveryByte)
{
    TempDir dir;
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after 3 of the 9 bytes.
    std::string bytes("<a>\0b</a>", 9);
    dir.Write("Data/Guide/File.xml", bytes);
    // The case differs from the written name in every part below the temporary folder, so the file
    // is found only if case is ignored.
    std::string asked = (dir.Path() / "data/guide/FILE.XML").string();

    auto got = ReadWholeTextFile(asked.c_str());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bytes);
    EXPECT_EQ(got->c_str()[got->size()], '\0');

    // Widens char by char, which is right only while the temporary path is plain ASCII.
    auto wide = ReadWholeTextFile(std::wstring(asked.begin(), asked.end()));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, bytes);

    // A file that cannot be had gives no value, which callers can tell from an empty file.
    EXPECT_FALSE(ReadWholeTextFile((dir.Path() / "missing.xml").string().c_str()).has_value());
    EXPECT_FALSE(ReadWholeTextFile(static_cast<const char*>(nullptr)).has_value());
}

TEST(Numbers, TextToNumberAndTruncation)
{
    EXPECT_EQ(TextToInt("12abc"), 12);
    EXPECT_EQ(TextToInt(""), 0);
    EXPECT_EQ(TextToInt("x1"), 0);
    EXPECT_FLOAT_EQ(TextToFloat("  -2.5,"), -2.5f);
    EXPECT_FLOAT_EQ(TextToFloat("?"), 0.0f);
    // Cut toward zero; rounding down would give -4.
    EXPECT_EQ(TruncToInt(-3.9f), -3);
    // Converting NaN or an out-of-range float to int is undefined in C++, so the helper has to
    // settle these: 0 for NaN, the nearest limit for the others.
    EXPECT_EQ(TruncToInt(NAN), 0);
    EXPECT_EQ(TruncToInt(1e20f), 2147483647);
    EXPECT_EQ(TruncToInt(-1e20f), -2147483647 - 1);
}

} // namespace
