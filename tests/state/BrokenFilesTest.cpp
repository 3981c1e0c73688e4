/*
 * Feeds damaged XML to the recipe, map, streaming and guide loaders and checks that each refuses
 * it or keeps only part of it. A table describes each loader by a function that loads a path and
 * returns a count, a valid sample and the error line it logs on refusal, so one test body serves
 * them all. Inputs are written to a temporary folder and loaded into a new object, while a log
 * capture collects the error lines to compare.
 */
#include "support/LogCapture.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStrategyGuide.h"
#include "game/state/cStreamingConfig.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

// Every loader fed truncated, empty and garbage files: an error line or a partial result,
// never a crash (this suite is also run under the sanitizers).
namespace {

// Widens each char on its own, which is right for ASCII paths only.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

struct Loader {
    const char* name;
    // Matched as part of the log text, after the "--->Error in file: " prefix.
    const char* refusal; // the error line that refuses a file
    const char* validFile;
    // Loads the file and returns how many records it gave (neutral answers are checked too).
    std::function<size_t(const std::wstring&)> load;
};

const Loader kLoaders[] = {
    {"recipes",
     "cPlayerProfile.cpp, on line:455",
     "<recipedb><recipe><index>1</index><part0>a.png</part0><part1>b.png</part1><full>c.png</full>"
     "<fullhintid>H</fullhintid></recipe><recipe><index>2</index><part0>d.png</part0></recipe></recipedb>",
     [](const std::wstring& path) {
         // A new object for each call, so the count returned cannot include records from an
         // earlier file.
         cRecipeDatabase db;
         db.Load(path);
         EXPECT_EQ(db.GetPartIndex(L"zzz"), 0);
         EXPECT_EQ(db.FindByPart(L"zzz"), nullptr);
         // No input, however broken, may give a recipe more than three parts.
         for (const auto& r : db.GetRecipes())
             EXPECT_LE(r.partCount, 3);
         return db.GetCount();
     }},
    {"map",
     "cPlayerProfile.cpp, on line:661",
     "<mapdb><location><index>1</index><pos>1,2</pos><scenename>A</scenename></location>"
     "<location><index>2</index><previndex>1</previndex><prevhintpos>3,4</prevhintpos></location></mapdb>",
     [](const std::wstring& path) {
         cMapDatabase db;
         db.Load(path);
         EXPECT_EQ(db.FindByIndex(77), nullptr);
         return db.GetCount();
     }},
    {"streaming",
     "cPlayerProfile.cpp, on line:19",
     "<StreamingServiceConfiguration><FPS>30</FPS><SplashScreens><SplashScreen i=\"1\">s.png</SplashScreen>"
     "</SplashScreens><Logs><LoggingEnabled>1</LoggingEnabled></Logs></StreamingServiceConfiguration>",
     [](const std::wstring& path) {
         cStreamingConfig config;
         config.Load(path);
         // The interval is worked out from a value in the file, so a missing or senseless one must
         // still not make it negative.
         EXPECT_GE(config.GetFrameInterval(), 0.0);
         // This loader has no records to count, so being enabled counts as one.
         return static_cast<size_t>(config.enabled ? 1 : 0);
     }},
    {"guide",
     "cStrategyGuide.cpp, on line:46",
     "\xEF\xBB\xBF<xml><toc><h2>T</h2><ul><li>a^b</li></ul></toc><guide><chapter><h2>C</h2>"
     "<page><img src=\"x.png\" position=\"2\"/><ul><li>l</li></ul></page><page/></chapter></guide></xml>",
     [](const std::wstring& path) {
         cStrategyGuide guide;
         guide.Load(path);
         // The results are not used; the calls only show that asking for pages a broken guide may
         // not have does no harm.
         guide.GetPage(1);
         guide.GetChapterOfPage(2);
         EXPECT_GE(guide.GetFirstPageOfChapter(0), 0);
         return static_cast<size_t>(guide.GetPageCount());
     }},
};

// Far deeper than the parser's stack allows: plainly, behind a quote in a tag name, and with
// closing tags inside a DOCTYPE.
std::vector<std::string> DeepInputs()
{
    std::string open;
    std::string close;
    for (int i = 0; i < 200000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    // The last shape puts 200000 closing tags before the opening ones. A check that merely
    // subtracts closings from openings would see no depth at all, though the document really is
    // 200000 levels deep.
    return {open, "<a'>" + open, "<mapdb><a'>" + open + close + "</a'></mapdb>",
            "<!DOCTYPE d [" + close + "]><recipedb>" + open + close + "</recipedb>"};
}

std::vector<std::string> BrokenInputs()
{
    std::vector<std::string> inputs = {
        "",
        " \r\n\t ",
        "\xEF\xBB\xBF",
        std::string(64, '\0'),
        "<",
        "<<<<>>>>",
        "<?xml",
        "<!--",
        "<![CDATA[",
        "<a b=\"",
        "<a>&#xFFFFFFFF;&#99999999999;&bogus;</a>",
        "</recipedb></mapdb>",
        "\xFF\xFE<\0x\0m\0l\0>\0",
        std::string("<mapdb><l><scenename>\xC3\x28\xF0\x9F</scenename></l></mapdb>"),
        std::string(100000, '<'),
    };
    // Nesting far deeper than any data file, also where a naive count sees little of it.
    for (const std::string& deep : DeepInputs())
        inputs.push_back(deep);
    // The fixed seed gives the same garbage on every run, so a failure can be repeated from its
    // input number.
    std::mt19937 random(1234);
    for (int n = 0; n < 8; ++n) {
        // Between 1 and 4096 bytes, never empty, since an empty file is already in the list.
        std::string garbage(static_cast<size_t>(1 + random() % 4096), '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        inputs.push_back(garbage);
    }
    return inputs;
}

TEST(BrokenFiles, EveryLoaderSurvivesBrokenInput)
{
    TempDir dir;
    LogCapture log;
    auto inputs = BrokenInputs();
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        for (size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE(i);
            // The count is ignored, because some broken files may give a partial result; what
            // matters is that the call returns.
            loader.load(Wide(dir.Write("broken.xml", inputs[i])));
        }
        // A missing file and a folder in place of the file.
        loader.load(Wide(dir / "missing.xml"));
        // Runs once per loader in the same folder; create_directories accepts a folder that is
        // already there.
        std::filesystem::create_directories(dir.Path() / "folder.xml");
        loader.load(Wide(dir / "folder.xml"));
    }
    // Looks at the log of the whole run, so it asks for at least one error line overall, not one
    // per input.
    EXPECT_NE(log.Text().find("--->Error in file"), std::string::npos);
}

TEST(BrokenFiles, EveryLoaderRefusesDeepNestingWithItsErrorLine)
{
    TempDir dir;
    const auto deeps = DeepInputs();
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        for (size_t i = 0; i < deeps.size(); ++i) {
            SCOPED_TRACE(i);
            // A new capture for each input, so an error line left from the previous file cannot
            // satisfy the check.
            LogCapture log;
            EXPECT_EQ(loader.load(Wide(dir.Write("deep.xml", deeps[i]))), 0u);
            EXPECT_TRUE(log.Contains(std::string("--->Error in file: ") + loader.refusal)) << log.Text();
        }
        // And the next file loads.
        EXPECT_GT(loader.load(Wide(dir.Write("next.xml", loader.validFile))), 0u);
    }
}

TEST(BrokenFiles, EveryTruncationOfAValidFileIsSafe)
{
    TempDir dir;
    LogCapture log;
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        std::string valid = loader.validFile;
        size_t full = loader.load(Wide(dir.Write("whole.xml", valid)));
        EXPECT_GT(full, 0u);
        // Cuts after every byte, from an empty file up to one byte short of the whole, so tags,
        // attributes and text are all broken at each point.
        for (size_t length = 0; length < valid.size(); ++length) {
            SCOPED_TRACE(length);
            size_t got = loader.load(Wide(dir.Write("cut.xml", valid.substr(0, length))));
            // A cut may lose records but must never add any: the count for the whole file is the
            // upper limit.
            EXPECT_LE(got, full);
        }
    }
}

TEST(BrokenFiles, EmptyFilesReportThePartsErrorLines)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::wstring&)> load;
        const char* line;
    };
    const Case cases[] = {
        {"recipes", [](const std::wstring& p) { cRecipeDatabase().Load(p); }, "cPlayerProfile.cpp, on line:455"},
        {"map", [](const std::wstring& p) { cMapDatabase().Load(p); }, "cPlayerProfile.cpp, on line:661"},
        {"streaming", [](const std::wstring& p) { cStreamingConfig().Load(p); }, "cPlayerProfile.cpp, on line:19"},
        {"guide", [](const std::wstring& p) { cStrategyGuide().Load(p); }, "cStrategyGuide.cpp, on line:40"},
    };
    for (const auto& c : cases) {
        // No content at all, and a tag that never closes: neither gives a usable document.
        for (const char* text : {"", "<unclosed"}) {
            SCOPED_TRACE(std::string(c.name) + " [" + text + "]");
            LogCapture log;
            c.load(Wide(dir.Write("empty.xml", text)));
            bool reported = log.Text().find(c.line) != std::string::npos ||
                            (std::string(c.name) == "guide" &&
                             log.Text().find("cStrategyGuide.cpp, on line:46") != std::string::npos);
            EXPECT_TRUE(reported) << log.Text();
        }
    }
}

} // namespace
