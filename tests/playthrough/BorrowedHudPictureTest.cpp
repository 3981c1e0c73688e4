// The greybox game with a HUD part showing a picture a scene lent it (by name, or by pointer in
// a scene's event) while every scene is unloaded: the HUD goes on drawing it, so the picture
// must outlive the scene. Each row brings its part on screen with the scene's picture, unloads
// the scenes (EVT_UNLOAD_ALL_SCENES, as the shell does, or a travel), plays on and quits. On the
// soak's sanitized game (tools/sanitized-rows.sh) a read of the freed picture fails the row.
#include "PlaythroughRun.h"

#include "game/state/cSceneTable.h"
#include "support/GameInChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// As the hostile rows: only a log that stands still, or a run far past its few seconds, ends
// the game.
constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 300s;

// Travels to the scene and waits until the scene container has entered it.
std::string Into(int scene)
{
    const sSceneTableRow* row = cSceneTable::FindScene(scene);
    return "travel " + std::to_string(scene) + "\nwait-event " + std::to_string(row ? row->enteredEvent : 0) +
           " 60\n";
}

// Every scene goes, the HUD stays; then a few seconds of play and the quit.
const std::string kUnloadAndPlayOn = "post EVT_UNLOAD_ALL_SCENES\nwait 3\nquit\n";

// The gnome cave (scene 19) a second time, by way of scene 27: half a second after the entry it
// hands over the sweet syrup, and the reward window shows the syrup's big picture, which the
// cave loaded into its own group.
const std::string kSyrupReward = Into(19) + "wait 1\n" + Into(27) + "wait 1\n" + Into(19);

// The hall (scene 17) loads the syrup's bag icon among its own pictures, as a scene's data may:
// whichever copy the bag finds by name, the hall's goes with the hall.
void HallLoadsTheSyrupIcon(std::vector<datagen::ManifestEntry>& entries)
{
    const auto scene = std::find_if(entries.begin(), entries.end(),
                                    [](const datagen::ManifestEntry& e) { return e.path == "data/Scene17/scene.mis"; });
    ASSERT_NE(scene, entries.end());
    const std::string own = "<texture path=\"zodod1b.png\"/>";
    int found = 0;
    for (std::string& line : scene->block) {
        if (const size_t at = line.find(own); at != std::string::npos) {
            line.insert(at + own.size(), "<texture path=\"data/Inventory/sweet_syrup.png\"/>");
            ++found;
        }
    }
    ASSERT_EQ(found, 1);
}

// The syrup given into the bag in the hall, the bar raised under the pointer.
const std::string kSyrupInTheBag =
    Into(17) + "wait 1\npost EVT_GIVE_ITEM ITEM_SWEET_SYRUP\nwait 0.5\nhover-at 512 740\nwait 1\n";

struct BorrowedPictureRow {
    const char* name;
    // Played after kNewPlayerInTheOpeningRoom; ends with the quit.
    std::string script;
    // Changes to the game's data (null: none).
    std::function<void(std::vector<datagen::ManifestEntry>&)> edit = nullptr;
};

void PrintTo(const BorrowedPictureRow& row, std::ostream* os)
{
    *os << row.name;
}

GAME_IN_CHILD_PROCESS(BorrowedHudPicture);

class BorrowedHudPicture : public ::testing::TestWithParam<BorrowedPictureRow> {};

TEST_P(BorrowedHudPicture, OutlivesTheScenesWhileTheHudShowsIt)
{
    const BorrowedPictureRow& row = GetParam();
    std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
    if (row.edit)
        row.edit(entries);
    TempDir dir;
    PlaythroughRun run(dir, Generate(dir, entries),
                       dir.Write("borrowed.play", std::string(kNewPlayerInTheOpeningRoom) + row.script));
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);

    EXPECT_EQ(SanitizerReport(result.errors), "");
    // The script's own expectations (each part shown when the scenes go) end the game with 3.
    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BorrowedHudPicture,
    ::testing::Values(
        // The reward window's big picture, the cave's, as the window has just opened and a while
        // later; and the same left by a travel.
        BorrowedPictureRow{"RewardWindowAt1_5s",
                           kSyrupReward + "wait 1.5\nexpect-shown REWARD_WINDOW_GROUP\n" + kUnloadAndPlayOn},
        BorrowedPictureRow{"RewardWindowAt3s",
                           kSyrupReward + "wait 3\nexpect-shown REWARD_WINDOW_GROUP\n" + kUnloadAndPlayOn},
        BorrowedPictureRow{"RewardWindowLeftByATravel",
                           kSyrupReward + "wait 1.5\nexpect-shown REWARD_WINDOW_GROUP\n" + Into(27) + "wait 3\nquit\n"},
        // The window closed by its close button: the big picture flies into the bag.
        BorrowedPictureRow{"BagFlight", kSyrupReward + "wait 1.5\nclick REWARD_WINDOW_GROUP 4\nwait-event "
                                                       "EVT_PICKUP_TO_BAG 2\nwait 0.1\n" +
                                            kUnloadAndPlayOn},
        // The syrup's icon in a bag slot, and lifted onto the pointer.
        BorrowedPictureRow{"BagSlot", kSyrupInTheBag + kUnloadAndPlayOn, HallLoadsTheSyrupIcon},
        BorrowedPictureRow{"HeldItem", kSyrupInTheBag + "click-item ITEM_SWEET_SYRUP\nwait 0.5\n" + kUnloadAndPlayOn,
                           HallLoadsTheSyrupIcon},
        // The hall's hidden figure found (EVT_COLLECTIBLE_FOUND with the hall's picture of it):
        // the bar plays the picture.
        BorrowedPictureRow{"CollectibleFound",
                           Into(17) + "wait 5\nclick S17_GUID 214\nwait-event EVT_COLLECTIBLE_FOUND 2\nwait 0.2\n" +
                               kUnloadAndPlayOn},
        // The hidden-object scene beside the waterfall (scene 44): its list shows the round's
        // pictures, and a found object's picture flies into the list.
        BorrowedPictureRow{"HiddenObjectList", Into(44) + "wait 2\n" + kUnloadAndPlayOn},
        BorrowedPictureRow{"HiddenObjectFoundFlight",
                           Into(44) + "wait 2\nclick S44_GUID 201\nwait-event EVT_HO_FOUND_EFFECT 2\nwait 0.3\n" +
                               kUnloadAndPlayOn},
        // The dialogue's speaker: scene 25's first entry shows its video's frame as the avatar.
        BorrowedPictureRow{"DialogueSpeaker", Into(25) + "wait-event EVT_DIALOG_AVATAR 5\nwait 1\n" + kUnloadAndPlayOn},
        // The tutorial panel's step that points at the opening room's close-up: its marker and
        // animation frames are the room's.
        BorrowedPictureRow{"TutorialPanel",
                           "wait-event EVT_DIALOG_EXCLUSIVE 5\nwait 0.8\nclick DIALOGUE_FRAME_GROUP 102\n"
                           "wait-event EVT_DIALOG_EXCLUSIVE_FOLLOWED 2\nwait 0.7\nhover-at 512 740\nwait 3\n"
                           "wait-shown TUTORIAL_PANEL_GROUP 5\nwait 0.5\nclick TUTORIAL_PANEL_GROUP 3\nwait 1.5\n"
                           "wait-shown TUTORIAL_PANEL_GROUP 5\nwait 0.5\n" +
                               kUnloadAndPlayOn}),
    [](const ::testing::TestParamInfo<BorrowedPictureRow>& info) { return std::string(info.param.name); });

} // namespace
