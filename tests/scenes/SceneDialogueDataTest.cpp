#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "support/scenekit/ManifestPictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The dialogue database of the placeholder data, as the manifests write it.
std::string PlaceholderDialogues()
{
    std::ifstream in(scenekit_test::ManifestPictures::RepositoryFolder() + "/startup.manifest");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::size_t first = text.find("<npcdialogsdb>");
    const std::size_t last = text.find("</npcdialogsdb>");
    if (first == std::string::npos || last == std::string::npos)
        return {};
    return text.substr(first, last + std::string("</npcdialogsdb>").size() - first);
}

// Steps of the scenes wait for these end events: a dialogue without its entry would leave the
// game stuck there. The others only need their entry to play at all.
TEST(SceneDialogueData, EveryDialogueTheScenesWaitForEndsWithItsEvent)
{
    const std::string xml = PlaceholderDialogues();
    ASSERT_FALSE(xml.empty());
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Reload();
    dialogs.LoadFromText(xml);

    struct sCase {
        int dialogue;
        int endEvent; // -1: none needed
    };
    const sCase cases[] = {
        // the forest pool's shadow and its two talking stones play without an end step
        {3029, -1},     {3034, -1}, {3035, -1},
        {3006, 160014}, // the advisor's lines give the room its exit back
        {3011, 159012}, // the fairy's entry brings back the idle loops and the raise
        {3014, 159013}, // the cut-scene hides its layer
        {5021, 125001}, // the greeting's end lets the vents knock the rust remover down
        {5023, 125002}, // the star talk gives the star and the gnome back
        {5020, 125003}, // the phoenix handed over: the metal star
        {5025, 125004}, // the egg placed: the bird whistle
        {5002, 121000}, // the gate's intro gives the gate and the items back
        {5039, 130001}, // the flower garden's intro lets the bug leave its stamen
        {5024, -1},     {5026, -1},
        {3007, -1},     {3008, -1}, {3009, -1}, {3010, -1}, {3012, -1}, {3013, -1},
        // the jungle clearing's opening line and its cobweb line
        {5018, -1},     {5019, -1},
        // the grove's two talks
        {5000, -1},     {5001, -1},
        // the river's first visit
        {5014, -1},
        // the lake's first visit
        {5013, -1},
        // the fountain garden's rings, stones, fires and fairy
        {3015, -1},     {3016, -1}, {3017, -1}, {3018, -1}, {3019, -1}, {3020, -1},
        {3021, -1},     {3022, -1}, {3023, -1}, {3036, -1}, {3037, -1}, {3038, -1},
        {3039, -1},     {3065, -1},
        // the magic tree garden's greetings (first and later visits) and its two close-ups
        {5038, -1},     {5028, -1}, {5029, -1}, {5030, -1},
        // the room's greeting
        {5012, -1},
        // the gnome's talks: the first hands over the syrup, the second leaves him idle; his idle
        // loop and the blast's three flashes
        {3047, 139001}, {3048, 139002}, {3049, -1}, {3050, -1}, {3059, -1}, {3060, -1},
        // the lake fortress's entry dialogue, the fey on the gnomes and the mermaid's shadows
        {3055, -1},     {3005, -1}, {3030, -1}, {3031, -1},
        // the cut-scene place's entry and the ending's cut-scene, whose end the scene hears itself
        {3027, -1},     {3051, -1},
        // the cable-car station's fairy
        {3025, -1},
        // the slide box's advisor on the first visit
        {3001, -1},
        // the fey at the tower gate on the first visit
        {3062, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.dialogue);
        const cNPCDialog* d = dialogs.FindDialog(c.dialogue);
        ASSERT_NE(d, nullptr);
        if (c.endEvent >= 0) {
            EXPECT_EQ(d->onEndEvent, c.endEvent);
        }
    }
    dialogs.Reload();
}

} // namespace

namespace {

// A dialogue whose end case is written in a form the database does not read falls back to
// ending after half a second, which cuts every line and loop short.
TEST(SceneDialogueData, EveryWrittenEndCaseIsReadAsWritten)
{
    const std::string xml = PlaceholderDialogues();
    ASSERT_FALSE(xml.empty());
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Reload();
    dialogs.LoadFromText(xml);

    const std::regex entry(R"(<index>(\d+)</index>.*?<endcase>([^<]*)</endcase>)");
    int checked = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), entry); it != std::sregex_iterator(); ++it) {
        const int id = std::stoi((*it)[1].str());
        const std::string written = (*it)[2].str();
        SCOPED_TRACE(std::to_string(id) + ": " + written);
        const cNPCDialog* d = dialogs.FindDialog(id);
        ASSERT_NE(d, nullptr);
        if (written.rfind("time", 0) == 0) {
            EXPECT_EQ(d->endCase, cNPCDialog::kEndTime);
            EXPECT_FLOAT_EQ(d->endTime, std::stof(written.substr(written.find_first_of(", ") + 1)));
        } else if (written == "video") {
            EXPECT_EQ(d->endCase, cNPCDialog::kEndVideo);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    dialogs.Reload();
}

} // namespace

namespace {

// Idle loops that played once would stand still on their last frame for the rest of the visit;
// the fairy's entry must not loop, as its end brings the idle loops back.
TEST(SceneDialogueData, LoopingVideosStartAndLoopAndTheOthersPlayOnce)
{
    const std::string xml = PlaceholderDialogues();
    ASSERT_FALSE(xml.empty());
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Reload();
    dialogs.LoadFromText(xml);

    struct sCase {
        int dialogue;
        bool loops;
    };
    const sCase cases[] = {{3010, true}, {3012, true}, {3013, true}, {3011, false}, {3014, false}, {3001, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.dialogue);
        const cNPCDialog* d = dialogs.FindDialog(c.dialogue);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(d->steps.empty());
        const std::vector<cNPCDialogEntry>& entries = d->steps.front().entries;
        bool plays = false, loops = false;
        for (const cNPCDialogEntry& e : entries) {
            plays = plays || e.kind == cNPCDialogEntry::kVideoPlay;
            loops = loops || e.kind == cNPCDialogEntry::kVideoLoop;
        }
        EXPECT_TRUE(plays) << "the video is never started";
        EXPECT_EQ(loops, c.loops);
    }
    dialogs.Reload();
}

} // namespace
