/*
 * Checks the events by which a scene tells the HUD what kind of screen is in front, and the sound
 * sets the scenes are given. The mode tests call one posting function and read the fixture's
 * recorder, where order, parameters and payload all count. The sound set tests need no fixture,
 * since they only compare the fields of the returned values.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/eventIds.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sSceneSoundSet.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

// Scene 85's go-to event, the back target of its close-up 93.
constexpr int kScene85 = 107697;

class cPuzzleModeTest : public SceneKitTest {};

TEST_F(cPuzzleModeTest, APuzzleScreenTellsItsBackTargetThenItsSkipAndReset)
{
    PostPuzzleMode(93, L"Bring both ships to their docks.", true, kScene85);
    // The whole list is compared, so an additional event or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(Recorder().Ids(), (std::vector<int>{EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kScene85);
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    // The fields below are read through this pointer, so the test has to stop here if the event
    // carried no record.
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 93);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Bring both ships to their docks.");
    EXPECT_FLOAT_EQ(puzzle->textX, -0.6593f);
    EXPECT_FLOAT_EQ(puzzle->textY, 0.4999f);
    // The reset event's parameter carries the choice: -1 when the call asks for the button, 0 when
    // it does not.
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);

    // Scene 98 solved: the help without the reset button; no text shows as an empty one.
    Recorder().Clear();
    PostPuzzleMode(98, nullptr, false, 107715);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 107715);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_EQ(Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>()->instruction, L"");
}

// cScene85/88/90/93/95::SetBackTarget.
TEST_F(cPuzzleModeTest, ALocationTellsItsBackTargetAndEndsPuzzleMode)
{
    PostLocationMode(kScene85);
    using Row = std::tuple<int, void*, int>;
    // Each row is event, data and parameter; only the back target carries a value, the other three
    // go out with no data and -1.
    EXPECT_EQ(Recorder().LocationEvents(), (SceneEventRecorder::LocationEventList{
                                               Row{EVT_SET_BACK_TARGET, nullptr, kScene85},
                                               Row{EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                               Row{EVT_SKIP_DISABLE, nullptr, -1},
                                               Row{EVT_HUD_NORMAL_MODE, nullptr, -1},
                                           }));
    // The same four events by number: a changed id constant would still match the rows above, but
    // not this list.
    EXPECT_EQ(Recorder().Ids(), (std::vector<int>{107573, 107756, 107381, 107063}));
}

TEST(SceneSoundSet, TheChapterAlternatesItsTwoTracks)
{
    struct Case {
        sSceneSoundSet set;
        int ambience;
        int key;
        int intro;
        bool keep;
    };
    // The first row passes the ambience alone and so pins the defaults: key 106000, no intro (-1)
    // and keepIntro true. The second row overrides all three.
    const Case cases[] = {
        {ChapterSoundSet(105124), 105124, 106000, -1, true},
        {ChapterSoundSet(105128, 106000, 105059, false), 105128, 106000, 105059, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.set.tracks[i], i % 2 == 0 ? 105060 : 105061) << i;
        EXPECT_EQ(c.set.ambience, c.ambience);
        EXPECT_EQ(c.set.paramsKey, c.key);
        EXPECT_EQ(c.set.intro, c.intro);
        EXPECT_EQ(c.set.keepIntro, c.keep);
    }
    const sSceneSoundSet main = MainSoundSet(105040);
    EXPECT_EQ(main.tracks[0], 105051);
    EXPECT_EQ(main.tracks[7], 105058);
    // The second argument takes the place of the set's own tracks, as slot 3 shows.
    const sSceneSoundSet one = MainSoundSet(105040, 80000);
    EXPECT_EQ(one.tracks[3], 80000);
}

} // namespace
