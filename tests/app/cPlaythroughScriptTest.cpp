#include "game/app/playthrough/cPlaythroughScript.h"

#include "Engine/dev/core/eventIds.h"
#include "game/app/playthrough/playthroughCodeNames.h"
#include "platform/os/WindowMessage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = sPlaythroughStep::Kind;

struct GoodLine {
    const char* text;
    Kind kind;
    int a, b;
    double seconds;
    const char* word;
};

std::ostream& operator<<(std::ostream& os, const GoodLine& c)
{
    for (const char* p = c.text; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class ScriptLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptLines, BecomeTheirStep)
{
    const GoodLine& c = GetParam();
    cPlaythroughScript script;
    ASSERT_TRUE(script.Parse(std::string("# heading\n\n   ") + c.text + "   # why\n")) << script.Error();
    ASSERT_EQ(script.Steps().size(), 1u);
    const sPlaythroughStep& step = script.Steps()[0];
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.a, c.a);
    EXPECT_EQ(step.b, c.b);
    EXPECT_DOUBLE_EQ(step.seconds, c.seconds);
    EXPECT_EQ(step.text, c.word);
    EXPECT_EQ(step.line, 3);
    EXPECT_EQ(step.source, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptLines,
    ::testing::Values(GoodLine{"frame-step 0.02", Kind::FrameStep, 0, 0, 0.02, ""},
                      GoodLine{"wait 1.5", Kind::Wait, 0, 0, 1.5, ""},
                      GoodLine{"wait-event 107543", Kind::WaitEvent, 107543, 0, 10.0, ""},
                      GoodLine{"wait-event 107543 30", Kind::WaitEvent, 107543, 0, 30.0, ""},
                      GoodLine{"wait-shown 103001 2", Kind::WaitShown, 103001, 0, 2.0, ""},
                      GoodLine{"expect-event 104000", Kind::ExpectEvent, 104000, 0, 0.0, ""},
                      GoodLine{"expect-no-event 104000", Kind::ExpectNoEvent, 104000, 0, 0.0, ""},
                      GoodLine{"click 103050 7", Kind::Click, 103050, 7, 0.0, ""},
                      GoodLine{"click-item 500008", Kind::ClickItem, 500008, 0, 0.0, ""},
                      GoodLine{"hover 103050 7", Kind::Hover, 103050, 7, 0.0, ""},
                      GoodLine{"click-at 512 -3", Kind::ClickAt, 512, -3, 0.0, ""},
                      GoodLine{"hover-at 0 767", Kind::HoverAt, 0, 767, 0.0, ""},
                      GoodLine{"press Escape", Kind::Press, plat::vk::Escape, 27, 0.0, ""},
                      GoodLine{"press F4", Kind::Press, plat::vk::F4, 0, 0.0, ""},
                      GoodLine{"press q", Kind::Press, 'Q', 'q', 0.0, ""},
                      GoodLine{"press 7", Kind::Press, '7', '7', 0.0, ""},
                      GoodLine{"type Ann Lee", Kind::Type, 0, 0, 0.0, "Ann Lee"},
                      GoodLine{"expect-shown 5", Kind::ExpectShown, 5, 0, 0.0, ""},
                      GoodLine{"expect-hidden 5", Kind::ExpectHidden, 5, 0, 0.0, ""},
                      GoodLine{"expect-visible 5 1", Kind::ExpectVisible, 5, 1, 0.0, ""},
                      GoodLine{"expect-invisible 5 1", Kind::ExpectInvisible, 5, 1, 0.0, ""},
                      GoodLine{"expect-enabled 5 1", Kind::ExpectEnabled, 5, 1, 0.0, ""},
                      GoodLine{"expect-disabled 5 1", Kind::ExpectDisabled, 5, 1, 0.0, ""},
                      GoodLine{"checkpoint main-menu_2", Kind::Checkpoint, 0, 0, 0.0, "main-menu_2"},
                      GoodLine{"post 107453", Kind::Post, 107453, -1, 0.0, ""},
                      GoodLine{"post 107918 40", Kind::Post, 107918, 40, 0.0, ""},
                      GoodLine{"travel 40", Kind::Travel, 40, 0, 0.0, ""},
                      GoodLine{"focus lost", Kind::Focus, 0, 0, 0.0, ""},
                      GoodLine{"focus back", Kind::Focus, 1, 0, 0.0, ""},
                      GoodLine{"recipe-part data/Bag/r_1.png", Kind::RecipePart, 0, 0, 0.0, "data/Bag/r_1.png"},
                      GoodLine{"expect-sound-factor ambient 0.15", Kind::ExpectSoundFactor, 1, 0, 0.15, ""},
                      GoodLine{"expect-every-scene-record", Kind::ExpectEveryRecord, 0, 0, 0.0, ""},
                      GoodLine{"expect-every-scene-record except 44 5", Kind::ExpectEveryRecord, 0, 0, 0.0, "44 5"},
                      GoodLine{"quit", Kind::Quit, 0, 0, 0.0, ""}));

struct BadLine {
    const char* text;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadLine& c)
{
    for (const char* p = c.text; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class BadScriptLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptLines, AreRefusedWithTheLineNumber)
{
    cPlaythroughScript script;
    EXPECT_FALSE(script.Parse(std::string("wait 1\n") + GetParam().text + "\nquit\n"));
    EXPECT_EQ(script.Error().rfind("line 2: ", 0), 0u) << script.Error();
    EXPECT_NE(script.Error().find(GetParam().message), std::string::npos) << script.Error();
}

INSTANTIATE_TEST_SUITE_P(Lines, BadScriptLines,
                         ::testing::Values(BadLine{"jump 3", "unknown command"}, BadLine{"wait", "usage"},
                                           BadLine{"wait -1", "usage"}, BadLine{"wait soon", "usage"},
                                           BadLine{"wait-event x", "unknown name \"x\""}, BadLine{"click 1", "usage"},
                                           BadLine{"click 1 2 3", "usage"}, BadLine{"press Hyper", "usage"},
                                           BadLine{"type", "usage"}, BadLine{"frame-step 0", "usage"},
                                           BadLine{"checkpoint ../x", "letters, digits"},
                                           BadLine{"post", "usage"}, BadLine{"post x", "unknown name"},
                                           BadLine{"travel 0", "usage"}, BadLine{"travel", "usage"},
                                           BadLine{"recipe-part", "usage"}, BadLine{"recipe-part a b", "usage"},
                                           BadLine{"seed 4", "before every other command"},
                                           BadLine{"quit now", "usage"}, BadLine{"drag-at 1 2 3", "usage"},
                                           BadLine{"drag-at 1 2 3 x", "unknown name"}, BadLine{"name 5 1", "usage: name"},
                                           BadLine{"name a-b 1", "usage: name"}, BadLine{"name A x", "usage: name"},
                                           BadLine{"press-at 1", "usage"}, BadLine{"press-on 1", "usage"}, BadLine{"wait-enabled 1", "usage"}, BadLine{"move-to 1 2 3", "usage"},
                                           BadLine{"release-at x 2", "release-at X Y"},
                                           BadLine{"expect-sound-factor drums 1", "usage"},
                                           BadLine{"expect-sound-factor music", "usage"},
                                           BadLine{"expect-every-scene-record 3", "usage"},
                                           BadLine{"expect-every-scene-record except", "usage"},
                                           BadLine{"expect-every-scene-record except 0", "usage"},
                                           BadLine{"expect-every-scene-record except 4x", "usage"},
                                           BadLine{"expect-no-event", "usage"}, BadLine{"focus", "usage: focus"},
                                           BadLine{"focus away", "usage: focus"},
                                           BadLine{"focus lost back", "usage: focus"}));

TEST(PlaythroughScript, ADragNamesWhereThePointerGoesDownAndWhereUp)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Parse("drag-at 87 286 549 -4\n")) << script.Error();
    ASSERT_EQ(script.Steps().size(), 1u);
    const sPlaythroughStep& step = script.Steps()[0];
    EXPECT_EQ(step.kind, Kind::DragAt);
    EXPECT_EQ((std::vector<int>{step.a, step.b, step.c, step.d}), (std::vector<int>{87, 286, 549, -4}));
}

TEST(PlaythroughScript, NamesStandForTheirNumbersInIncludedFilesButNotInWords)
{
    TempDir dir;
    dir.Write("names.play", "name MAIN_MENU 103168\nname ZOOM_CLOSED 107045\nname KNIFE 500006\n");
    dir.Write("section.play", "click MAIN_MENU 10\nwait-event ZOOM_CLOSED 3\nclick-item KNIFE\n"
                              "type KNIFE\ncheckpoint KNIFE\npress Q\n");
    dir.Write("main.play", "seed 3\ninclude names.play\nname KNIFE 500006\ninclude section.play\n");
    cPlaythroughScript script;
    ASSERT_TRUE(script.Load((dir.Path() / "main.play").string())) << script.Error();
    EXPECT_EQ(script.Seed(), 3u);
    const auto& steps = script.Steps();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].a, 103168);
    EXPECT_EQ(steps[0].b, 10);
    EXPECT_EQ(steps[1].a, 107045);
    EXPECT_DOUBLE_EQ(steps[1].seconds, 3.0);
    EXPECT_EQ(steps[2].a, 500006);
    EXPECT_EQ(steps[3].text, "KNIFE");
    EXPECT_EQ(steps[4].text, "KNIFE");
    EXPECT_EQ(steps[5].a, 'Q');
    // The log shows the line as written.
    EXPECT_NE(steps[0].source.find("click MAIN_MENU 10"), std::string::npos);

    cPlaythroughScript clash;
    EXPECT_FALSE(clash.Parse("name KNIFE 500006\nwait 1\nname KNIFE 500007\n"));
    EXPECT_NE(clash.Error().find("line 3: name KNIFE is already 500006"), std::string::npos) << clash.Error();
}

// The code's own ids need no name line, and a name line cannot bind one of their names to a value
// of its own, whether stale or still right: the script always plays what the code holds now.
TEST(PlaythroughScript, CodeNamesStandForTheCodesIdsAndCannotBeDefined)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Parse("click OPTIONS_PAGE_GROUP 5\nwait-event EVT_BACK\nclick-item ITEM_KNIFE\n"
                             "travel GOTO_SCENE_18\nclick S18_DOOR_GROUP 3\n"))
        << script.Error();
    const auto& names = PlaythroughCodeNames();
    const std::vector<sPlaythroughStep>& steps = script.Steps();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].a, names.at("OPTIONS_PAGE_GROUP"));
    EXPECT_EQ(steps[1].a, EVT_BACK);
    EXPECT_EQ(steps[2].a, names.at("ITEM_KNIFE"));
    EXPECT_EQ(steps[3].a, names.at("GOTO_SCENE_18"));
    EXPECT_EQ(steps[4].a, names.at("S18_DOOR_GROUP"));
    EXPECT_EQ(steps[4].b, 3);

    for (const char* line : {"name EVT_BACK 107045", "name EVT_BACK 107046", "name ITEM_KNIFE 500008",
                             "name S18_DOOR_GROUP 170000", "name GOTO_SCENE_18 110096"}) {
        cPlaythroughScript refused;
        EXPECT_FALSE(refused.Parse(std::string("wait 1\n") + line + "\n")) << line;
        EXPECT_EQ(refused.Error().rfind("line 2: name ", 0), 0u) << refused.Error();
        EXPECT_NE(refused.Error().find("is the code's own"), std::string::npos) << refused.Error();
    }

    // The error names the file and the line, an included file's and the main script's.
    TempDir dir;
    dir.Write("scene.play", "wait 1\nname S18_DOOR_GROUP 180000\n");
    dir.Write("main.play", "seed 3\ninclude scene.play\n");
    dir.Write("own.play", "seed 3\nwait 1\nname EVT_BACK 107045\n");
    cPlaythroughScript included;
    EXPECT_FALSE(included.Load((dir.Path() / "main.play").string()));
    EXPECT_NE(included.Error().find("main.play line 2: scene.play line 2: name S18_DOOR_GROUP is the code's own"),
              std::string::npos)
        << included.Error();
    cPlaythroughScript own;
    EXPECT_FALSE(own.Load((dir.Path() / "own.play").string()));
    EXPECT_NE(own.Error().find("own.play line 3: name EVT_BACK is the code's own"), std::string::npos) << own.Error();
}

// Every step that releases the button can move the pointer on in the release's frame; the
// other steps refuse it.
TEST(PlaythroughScript, AReleaseCanMoveThePointerOnInItsFrame)
{
    struct Case {
        const char* line;
        Kind kind;
        std::vector<int> args; // a, b, c, d
    };
    const Case cases[] = {
        {"click 103050 7 then-move-to 60 640", Kind::Click, {103050, 7, 0, 0}},
        {"click-at 512 300 then-move-to 60 640", Kind::ClickAt, {512, 300, 0, 0}},
        {"drag-at 1 2 3 4 then-move-to 60 640", Kind::DragAt, {1, 2, 3, 4}},
        {"release-at 5 6 then-move-to 60 640", Kind::ReleaseAt, {5, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        cPlaythroughScript script;
        ASSERT_TRUE(script.Parse(std::string(c.line) + "\n")) << script.Error();
        ASSERT_EQ(script.Steps().size(), 1u);
        const sPlaythroughStep& step = script.Steps()[0];
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ((std::vector<int>{step.a, step.b, step.c, step.d}), c.args);
        EXPECT_TRUE(step.moveAfterRelease);
        EXPECT_EQ(step.moveX, 60);
        EXPECT_EQ(step.moveY, 640);
    }
    cPlaythroughScript plain;
    ASSERT_TRUE(plain.Parse("click-at 512 300\n"));
    EXPECT_FALSE(plain.Steps()[0].moveAfterRelease);
    for (const char* bad : {"click-at 1 2 then-move-to 3", "click-at 1 2 then-move-to 3 4.5", "hover-at 1 2 then-move-to 3 4",
                            "press-at 1 2 then-move-to 3 4", "move-to 1 2 then-move-to 3 4", "click-item 5 then-move-to 3 4",
                            "drag-at 1 2 then-move-to 3 4"}) {
        cPlaythroughScript script;
        EXPECT_FALSE(script.Parse(std::string(bad) + "\n")) << bad;
        EXPECT_NE(script.Error().find("usage"), std::string::npos) << bad << ": " << script.Error();
    }
}

TEST(PlaythroughScript, PressMoveAndReleaseNameTheirPixels)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Parse("press-at 10 20\nmove-to 30 -40\nrelease-at 50 60\nname POND 191900\npress-on POND 7\n"))
        << script.Error();
    ASSERT_EQ(script.Steps().size(), 4u);
    const std::vector<sPlaythroughStep>& steps = script.Steps();
    EXPECT_EQ(steps[0].kind, Kind::PressAt);
    EXPECT_EQ(steps[1].kind, Kind::MoveTo);
    EXPECT_EQ(steps[2].kind, Kind::ReleaseAt);
    EXPECT_EQ(steps[3].kind, Kind::PressOn);
    EXPECT_EQ((std::vector<int>{steps[0].a, steps[0].b, steps[1].a, steps[1].b, steps[2].a, steps[2].b, steps[3].a,
                                steps[3].b}),
              (std::vector<int>{10, 20, 30, -40, 50, 60, 191900, 7}));
}

TEST(PlaythroughScript, TheSeedComesFirstAndDefaultsToOne)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Parse("quit\n"));
    EXPECT_EQ(script.Seed(), 1u);
    ASSERT_TRUE(script.Parse("# seeded\nseed 77\nquit\n"));
    EXPECT_EQ(script.Seed(), 77u);
}

// Sections live in files of their own beside the main script and are read in place.
TEST(PlaythroughScript, IncludedFilesAreReadInPlaceRelativeToTheirScript)
{
    TempDir dir;
    dir.Write("scenes/river.play", "wait 2\ninclude deeper/one.play\n");
    dir.Write("scenes/deeper/one.play", "# nested\ncheckpoint river\n");
    const std::string main = dir.Write("main.play", "wait 1\ninclude scenes/river.play   # the river\nquit\n");
    cPlaythroughScript script;
    ASSERT_TRUE(script.Load(main)) << script.Error();
    ASSERT_EQ(script.Steps().size(), 4u);
    EXPECT_EQ(script.Steps()[1].kind, Kind::Wait);
    EXPECT_EQ(script.Steps()[1].source, "river.play wait 2");
    EXPECT_EQ(script.Steps()[2].text, "river");
    EXPECT_EQ(script.Steps()[2].line, 2);
    EXPECT_EQ(script.Steps()[3].kind, Kind::Quit);
    EXPECT_EQ(script.Steps()[3].source, "quit");
    // The section is the main script's include, whatever that file includes in turn.
    const std::string river = (dir.Path() / "scenes/river.play").string();
    EXPECT_EQ(script.Steps()[0].section, "");
    EXPECT_EQ(script.Steps()[1].section, river);
    EXPECT_EQ(script.Steps()[2].section, river);
    EXPECT_EQ(script.Steps()[3].section, "");
    // The files read, nested ones too, for a check of the script folder.
    EXPECT_EQ(script.Files(), (std::vector<std::string>{main, river, (dir.Path() / "scenes/deeper/one.play").string()}));
}

TEST(PlaythroughScript, BadIncludesAreRefusedWithTheFileAndLine)
{
    TempDir dir;
    dir.Write("bad.play", "wait 1\njump 3\n");
    dir.Write("self.play", "include self.play\n");
    const struct {
        const char* main;
        const char* message;
    } cases[] = {
        {"include bad.play\n", "bad.play line 2: unknown command"},
        {"wait 1\ninclude missing.play\n", "line 2: cannot read"},
        {"include\n", "usage: include FILE"},
        {"include bad.play self.play\n", "usage: include FILE"},
        {"include self.play\n", "nest deeper"},
    };
    for (const auto& c : cases) {
        const std::string main = dir.Write("main.play", c.main);
        cPlaythroughScript script;
        EXPECT_FALSE(script.Load(main)) << c.main;
        EXPECT_NE(script.Error().find(c.message), std::string::npos) << script.Error();
    }
    cPlaythroughScript text;
    EXPECT_FALSE(text.Parse("include bad.play\n"));
    EXPECT_NE(text.Error().find("only in a script read from a file"), std::string::npos) << text.Error();
}

// The stand-ins are found by number or by name, in the included files too, and named by
// their file and line; the same events waited for, expected or clicked are a player's.
TEST(PlaythroughScript, StandInsAreFoundByNumberOrNameWithTheirFileAndLine)
{
    TempDir dir;
    dir.Write("names.play", "name KNIFE 500006\n");
    dir.Write("scenes/river.play", "wait 1\n"
                                   "post EVT_GIVE_ITEM KNIFE\n"   // 2
                                   "wait-event EVT_BACK\n"
                                   "post 107368\n"                // 4
                                   "expect-event 107380\n"
                                   "click 107380 1\n"
                                   "post 107380 12\n"             // 7
                                   "post 107934 500006\n"
                                   "travel 3\n");                 // 9
    const std::string main = dir.Write("main.play", "include names.play\n"
                                                    "post EVT_BACK\n" // 2
                                                    "include scenes/river.play\n"
                                                    "post 107453\n"
                                                    "quit\n");
    cPlaythroughScript script;
    ASSERT_TRUE(script.Load(main)) << script.Error();
    std::vector<std::pair<std::string, int>> found;
    for (const sPlaythroughStep* step : script.StandIns())
        found.emplace_back(std::filesystem::path(step->file).filename().string(), step->line);
    const std::vector<std::pair<std::string, int>> expected{
        {"main.play", 2}, {"river.play", 2}, {"river.play", 4}, {"river.play", 7}, {"river.play", 9}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(std::filesystem::path(script.StandIns()[1]->file).parent_path().filename(), "scenes");

    cPlaythroughScript clean;
    ASSERT_TRUE(clean.Parse("wait-event 107933\nclick 103000 30\npost 107934\nquit\n")) << clean.Error();
    EXPECT_TRUE(clean.StandIns().empty());
}

} // namespace
