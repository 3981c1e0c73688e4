#include "Engine/dev/core/rapidXmlParse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

bool Parse(std::string text)
{
    rapidxml::xml_document<char> document;
    return ParseXmlInPlace(document, text.data());
}

// Deepest element of a parsed tree (the root element is 1).
int TreeDepth(const rapidxml::xml_node<char>* node)
{
    int deepest = 0;
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

TEST(RapidXmlParse, DepthIsWhatTheParserNests)
{
    struct Case {
        const char* text;
        int depth;
    };
    const Case cases[] = {
        {"<a/>", 0},
        {"<a></a>", 1},
        {"\xEF\xBB\xBF <a><b><c/></b></a>\n", 2},
        {"<?xml version=\"1.0\"?><!-- <a><a> --><a><![CDATA[<b><b>]]></a>", 1},
        // Markup inside attribute values is text.
        {"<a x=\"<b><b>\" y='\"<c>'><d/></a>", 1},
        // A quote is part of a tag name and opens nothing.
        {"<a'><b'><c/></b'></a'>", 2},
        {"<a'><b><c></c></b></a'>", 3},
        // Closing tags inside a DOCTYPE's brackets close nothing.
        {"<!DOCTYPE d [ </a></a><!ENTITY x \"y\"> ]><a><b></b></a>", 2},
        {"<a><!DOCTYPE d [</a>]><b></b></a>", 2},
        // Unknown "<!" markup runs to the first '>'.
        {"<a><!x </a>><b></b></a>", 2},
        {"<a><? </a> ?><b></b></a>", 2},
        // Closing names are not compared.
        {"<a><b></x></y>", 2},
        // Refused structures.
        {"", 0},
        {"<a>", -1},
        {"<a></a></a>", -1},
        {"text<a/>", -1},
        {"<a b></a>", -1},
        {"<a b=c></a>", -1},
        {"<a b=\"c></a>", -1},
        {"<!DOCTYPE d [ <a> ><a></a>", -1},
        {"<!-- <a></a>", -1},
        {"<a></a  x>", -1},
        {"< a></a>", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XmlNestingDepth(c.text), c.depth);
    }
    EXPECT_EQ(XmlNestingDepth(nullptr), -1);
}

TEST(RapidXmlParse, NestingPastTheLimitIsRefusedHoweverItIsDisguised)
{
    const int n = 100000;
    const std::string variants[] = {
        "<npcdialogsdb><a'>" + Repeat("<a>", n),
        "<npcdialogsdb><a'>" + Repeat("<a>", n) + Repeat("</a>", n) + "</a'></npcdialogsdb>",
        "<!DOCTYPE d [" + Repeat("</a>", n) + "]><npcdialogsdb>" + Repeat("<a>", n) + Repeat("</a>", n) +
            "</npcdialogsdb>",
        "<npcdialogsdb>" + Repeat("<a b='>'>", n) + Repeat("</a>", n) + "</npcdialogsdb>",
        "<npcdialogsdb>" + Repeat("<a><!-- x -->", n) + Repeat("</a>", n) + "</npcdialogsdb>",
    };
    for (const std::string& text : variants) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(Parse(text));
    }

    // The limit itself still parses.
    const std::string atLimit = Repeat("<a>", kMaxXmlNesting) + Repeat("</a>", kMaxXmlNesting);
    EXPECT_EQ(XmlNestingDepth(atLimit.c_str()), kMaxXmlNesting);
    EXPECT_TRUE(Parse(atLimit));
    EXPECT_FALSE(Parse("<b>" + atLimit + "</b>"));
}

// Random texts, well-formed ones and ones with a stray piece that steers a parser put in: the
// measure accepts the texts rapidxml accepts and refuses the others (but for broken character
// references, which it does not read), and its depth is the parsed tree's (less
// one when the deepest element was written "<a></a>" rather than "<a/>", which the tree does
// not tell apart).
TEST(RapidXmlParse, MeasureAgreesWithTheParserOnRandomTexts)
{
    const std::vector<std::string> inner = {
        "<a/>", "<a'/>", "<a b='>'/>", "<a b=\"</a>\" c = 'd' />", "text", " \n", "<!-- </a> -->", "<![CDATA[</a>]]>",
        "<? </a> ?>", "<!x </a>", "<!DOCTYPE d [ </a> [ ] ]>", "<?xml version='1'?>", "&lt;&#x41;"};
    const std::vector<std::string> opens = {"<a>", "<a'>", "<a\"b>", "<a b='x'>", "<a\n>", "<a b = \"'>\" >"};
    const std::vector<std::string> closes = {"</a>", "</a >", "</zz>", "</>"};
    const std::vector<std::string> stray = {"'",  "\"", ">",  "<",  "/",         "=",    "?",    "!",    "[",
                                            "]",  "<a>", "</a>", "<!--", "-->", "<![CDATA[", "]]>", "<?",  "?>",
                                            "<!", "<!DOCTYPE d [", "<!DOCTYPE d ", "]>", "<a b=", "</", "&#1;"};
    std::mt19937 random(61);
    auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
        text += pick(opens);
        int depth = 1;
        const int steps = static_cast<int>(random() % 20);
        for (int i = 0; i < steps; ++i) {
            const unsigned kind = random() % 3;
            if (kind == 0) {
                text += pick(opens);
                ++depth;
            } else if (kind == 1 && depth > 1) {
                text += pick(closes);
                --depth;
            } else {
                text += pick(inner);
            }
        }
        for (; depth > 0; --depth)
            text += pick(closes);
        for (unsigned n = random() % 3; n > 0; --n)
            text.insert(random() % (text.size() + 1), pick(stray));
        SCOPED_TRACE(text);

        const int measured = XmlNestingDepth(text.c_str());
        std::string copy = text;
        rapidxml::xml_document<char> document;
        bool parsed = true;
        try {
            document.parse<0>(copy.data());
        } catch (const rapidxml::parse_error&) {
            parsed = false;
        }
        // Only a broken character reference is left to the parser to find.
        if (parsed || text.find('&') == std::string::npos) {
            ASSERT_EQ(measured >= 0, parsed);
        }
        if (!parsed) {
            ++refused;
            continue;
        }
        ++accepted;
        const int tree = TreeDepth(&document);
        ASSERT_TRUE(measured == tree || measured == tree - 1) << measured << " " << tree;
    }
    // Both answers come often enough for the comparison to mean something.
    EXPECT_GT(accepted, 10000);
    EXPECT_GT(refused, 10000);
}

} // namespace
