/*
 * Checks the HUD's dialogue frame: the subtitle boxes, the frame and skip button of exclusive
 * dialogues, the speaker's picture, and how the end of a dialogue leads to its end event and
 * follow-up. Some tests post voice records by hand to look at the boxes alone; others play
 * dialogues from an XML database, so that player, HUD and sound engine work together. The player,
 * the engine and the mixer output are shared beyond a single test, so the fixture sets them up and
 * puts them back in a fixed order.
 */
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "HudTestSupport.h"
#include "game/hud/hudEventIds.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <memory>
#include <string>
#include <vector>

using namespace hudtest;
using guimgr::CountEvents;

namespace {

constexpr int kFrame = 103290;
// Has to match the event id in the onend entries of the database below, or the counts of it stay
// at 0.
constexpr int kOnEnd = 120001;

// Dialogue 20 ends with event 120001 and leads on to 21; 30 ends with the same event and -1, no
// follow-up. 30 and 31 are exclusive, and 31 cannot be skipped during its first second. 21 and 31
// play sound 77 without a subtitle. The end time lies beyond what the tests step, so a dialogue is
// still running when a test finishes or stops it.
const char* kDialogues = R"(<?xml version="1.0"?>
<npcdialogsdb>
  <dialog>
    <index>20</index>
    <time>0</time>
    <vo>5001,line_a</vo>
    <endcase>time,30</endcase>
    <onend>120001,21</onend>
  </dialog>
  <dialog>
    <index>21</index>
    <time>0</time>
    <sfx>77</sfx>
    <endcase>time,30</endcase>
  </dialog>
  <dialog>
    <index>30</index>
    <settings>exclusive</settings>
    <time>0</time>
    <vo>5003,line_c</vo>
    <endcase>time,30</endcase>
    <onend>120001,-1</onend>
  </dialog>
  <dialog>
    <index>31</index>
    <settings>exclusive</settings>
    <noskiptime>1</noskiptime>
    <time>0</time>
    <sfx>77</sfx>
    <endcase>time,30</endcase>
  </dialog>
</npcdialogsdb>
)";

// The HUD over the dialogue player with the dialogues above bound to a scene group, subtitle
// texts in a table, and a sound engine on a driven mixer with the voices loaded.
class DialogueFrameTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        Write("data/scripts/npcdialogsdb.xml", kDialogues);
        // line_long is four words of 40 letters each, meant to wrap onto several rows and so pass
        // the height at which the font changes.
        Write("data/Text/dialogs.txt",
              Utf16LeWithBom(u"line_a=Hello there\r\nline_b=Good bye\r\nline_c=Listen to me\r\n"
                                          u"line_long=" +
                                          std::u16string(40, u'w') + u" " + std::u16string(40, u'w') + u" " +
                                          std::u16string(40, u'w') + u" " + std::u16string(40, u'w') + u"\r\n"));
        m_texts.Load(L"data/Text/dialogs.txt");
        // Order matters here: the database is on disk before Reload reads it, and the dialogues
        // are loaded before Bind ties them to the scene group.
        Dialogs().Reload();
        Gui().AddGroup(kSceneGroup);
        Gui().ShowGroup(kSceneGroup, false, false);
        for (int id : {20, 21, 30, 31})
            Dialogs().Bind(id, kSceneGroup, nullptr, nullptr);

        // Chosen before Init, so the engine starts on a mixer that the test drives and not on an
        // audio device.
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        testsupport::VorbisSpec spec;
        spec.rate = 22050;
        spec.channels = 1;
        // 22050 frames a second for 20 seconds, longer than a test steps, so no voice runs out by
        // itself. The same bytes serve every sound id.
        spec.frames = 22050 * 20;
        const std::string bytes = testsupport::MakeVorbis(spec);
        for (int id : {5001, 5002, 5003, 77}) {
            const std::string path = "snd/" + std::to_string(id) + ".ogg";
            Write(path, bytes);
            cSoundEngine::Instance().LoadSound(std::wstring(path.begin(), path.end()).c_str(), id, false);
        }
        StartHud();
    }
    void TearDown() override
    {
        for (cFont* font : m_fonts)
            resourceManager::Instance().Release(font);
        // The player is a singleton, so its dialogues would stay for the tests that follow;
        // reloading an empty database removes them.
        Write("data/scripts/npcdialogsdb.xml", "<npcdialogsdb/>");
        Dialogs().Reload();
        // The engine goes before the mixer it plays on is closed, and only then is the output set
        // back to the device for later tests.
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        HudTest::TearDown();
    }

    static cNPCDialogs& Dialogs() { return cNPCDialogs::Instance(); }
    iGUIComponent* Part(int id) { return Gui().FindGroup(kFrame)->GetComponent(id); }
    // The frame as the game runs it: the HUD (which drives the dialogues), the GUI, the sound.
    void Step(float dt = 1.0f / 60.0f)
    {
        Frame(dt);
        cSoundEngine::Instance().Update();
    }
    void Steps(float seconds)
    {
        // Rounds up to whole frames: 0.7 s is 42 frames, or one more where the summed floats stay
        // a hair below it.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
            Step();
    }
    void MakeFont(int id)
    {
        cFont* font = resourceManager::Instance().CreateFont();
        font->Create(id, 20, L"Arial", false);
        // Kept so that TearDown can release it.
        m_fonts.push_back(font);
    }
    // A voice line of its own, as the dialogue player posts it.
    struct Voice {
        cNPCDialogLine line;
        cNPCDialogVoice record;
        Voice(int sound, int dialogue, const wchar_t* key, int picture = 0)
        {
            line.textKey = key;
            record.soundId = sound;
            record.dialogId = dialogue;
            // The record points at the line inside the same Voice, so a Voice must not be copied
            // or moved: the copy's record would still point at the old line.
            record.currentLine = &line;
            record.currentSlot = picture;
        }
    };
    // Posting EVT_DIALOG_STEP_END puts the line up, whatever its name suggests;
    // EVT_DIALOG_SOUND_STOPPED with the same record takes it away.
    void ShowLine(Voice& v) { Post(EVT_DIALOG_STEP_END, &v.record, -1); }
    void EndLine(Voice& v) { Post(EVT_DIALOG_SOUND_STOPPED, &v.record, -1); }
    // The first bar component stands for the whole bar, with the fade in its multiplier slot 1.
    // The list must not be empty when this is called.
    float BarFade() const { return State().barComponents.front()->GetAlphaMultiplier(1); }

    cStringTable m_texts;
    std::vector<cFont*> m_fonts;
};

void ExpectAt(iGUIComponent* c, int x, int y)
{
    const Vec2 p = pixelToWorldF(static_cast<float>(x), static_cast<float>(y));
    EXPECT_NEAR(c->GetCentre().x, p.x, 1e-4f);
    EXPECT_NEAR(c->GetCentre().y, p.y, 1e-4f);
}

TEST_F(DialogueFrameTest, TwoVoiceLinesGetBoxesZeroAndOneBothCentredAtTheAnchor)
{
    Voice a(5001, 20, L"line_a");
    Voice b(5002, 21, L"line_b");
    ShowLine(a);
    ShowLine(b);
    const auto& lines = m_hud->GetDialogueFrame().GetLines();
    ASSERT_EQ(lines.size(), 2u);
    // Box n has its frame at component 10n and its text at 10n + 1, so box 0 is 0 and 1, box 1 is
    // 10 and 11.
    EXPECT_EQ(lines[0].box, 0);
    EXPECT_EQ(lines[1].box, 1);
    EXPECT_EQ(std::wstring(Part(1)->AsText()->GetText()), L"Hello there");
    EXPECT_EQ(std::wstring(Part(11)->AsText()->GetText()), L"Good bye");
    for (int id : {0, 10}) {
        EXPECT_TRUE(Part(id)->IsVisible());
        EXPECT_TRUE(Part(id)->IsEnabled());
        ExpectAt(Part(id), 512, 40);
    }
    // Non-exclusive lines let the clicks through to the scene.
    EXPECT_TRUE(Gui().IsGroupShown(kFrame));
    EXPECT_TRUE(Gui().PassesInputThrough(kFrame));

    // The end of the first line frees box 0 while box 1 stays up, and the next line takes box 0
    // and not box 2.
    EndLine(a);
    EXPECT_FALSE(Part(0)->IsVisible());
    EXPECT_FALSE(Part(1)->IsVisible());
    EXPECT_TRUE(Part(11)->IsVisible());
    Voice c(5003, 30, L"line_c");
    ShowLine(c);
    EXPECT_EQ(m_hud->GetDialogueFrame().GetLines().back().box, 0);
}

TEST_F(DialogueFrameTest, ALineWithoutAFreeBoxIsReportedAndDrawnNowhere)
{
    // Held by pointer because a growing vector would move the voices and leave their records
    // pointing at the old lines.
    std::vector<std::unique_ptr<Voice>> voices;
    // Six lines for five boxes. The last one has a text of its own, so it would be noticed if it
    // were written over one of the others.
    for (int i = 0; i < 6; ++i) {
        voices.push_back(std::make_unique<Voice>(6000 + i, 40 + i, i == 5 ? L"line_b" : L"line_a"));
        ShowLine(*voices.back());
    }
    EXPECT_TRUE(Reported(5261));
    EXPECT_EQ(m_hud->GetDialogueFrame().GetLines().back().box, -1);
    cGUIMenu* frame = Gui().FindGroup(kFrame);
    // Nothing landed in the group's first component or in box 0.
    EXPECT_FALSE(frame->GetComponentAt(0)->IsVisible());
    for (int box = 0; box < 5; ++box)
        EXPECT_EQ(std::wstring(Part(10 * box + 1)->AsText()->GetText()), L"Hello there") << box;
    // Its end removes it all the same.
    EndLine(*voices.back());
    EXPECT_EQ(m_hud->GetDialogueFrame().GetLines().size(), 5u);
}

TEST_F(DialogueFrameTest, ATextTallerThanFiftyPixelsUsesTheSecondFont)
{
    MakeFont(101013);
    MakeFont(101014);
    Voice shortLine(5001, 20, L"line_a");
    ShowLine(shortLine);
    EXPECT_EQ(Part(1)->AsText()->GetFont(), FindFontById(101013));
    Voice tall(5002, 21, L"line_long");
    ShowLine(tall);
    // Without this check two null fonts would compare equal below and the test would pass without
    // a second font.
    ASSERT_NE(FindFontById(101014), nullptr);
    EXPECT_EQ(Part(11)->AsText()->GetFont(), FindFontById(101014));
}

TEST_F(DialogueFrameTest, ALineWithoutSubtitleShowsNoBoxAndAnUnknownKeyIsReported)
{
    // This record has no current line, so there is no subtitle to draw and the frame's group is
    // not even shown.
    cNPCDialogVoice silent;
    silent.soundId = 5001;
    silent.dialogId = 20;
    Post(EVT_DIALOG_STEP_END, &silent, -1);
    EXPECT_FALSE(Part(0)->IsVisible());
    EXPECT_FALSE(Gui().IsGroupShown(kFrame));
    Voice unknown(5002, 21, L"no_such_key");
    ShowLine(unknown);
    EXPECT_TRUE(Reported(5324));
    EXPECT_FALSE(Part(10)->IsVisible());
    Post(EVT_DIALOG_STEP_END, nullptr, -1);
    Post(EVT_DIALOG_SOUND_STOPPED, nullptr, -1);
    EXPECT_TRUE(Reported(5188));
}

TEST_F(DialogueFrameTest, AnExclusiveDialogueLowersTheMusicFadesTheBarAndTagsTheSkipButton)
{
    Dialogs().Play(30);
    EXPECT_TRUE(Part(100)->IsVisible());
    EXPECT_TRUE(Part(101)->IsVisible());
    EXPECT_TRUE(Part(102)->IsVisible());
    // The skip button carries the dialogue's number as its tag. A click passes the tag on as the
    // event's parameter, which tells the HUD which dialogue to finish.
    EXPECT_EQ(Part(102)->GetEventTag(), 30);
    EXPECT_TRUE(Gui().IsGroupShown(kFrame));
    EXPECT_FALSE(Gui().PassesInputThrough(kFrame));
    EXPECT_EQ(State().barFadeMode, 0);
    // Its line is up too.
    EXPECT_TRUE(Part(0)->IsVisible());
    EXPECT_TRUE(cSoundEngine::Instance().IsVoicePlaying(5003));

    // A skip during the bar's fade is ignored.
    Post(EVT_DIALOG_FRAME_BUTTON, Part(102), Part(102)->GetEventTag());
    EXPECT_TRUE(Dialogs().IsPlaying(30));
    // Long enough for three things at once: the music down to 0.15, the bar faded to 0, and the
    // skip button at its place at (512, 727).
    Steps(0.7f);
    EXPECT_NEAR(cSoundEngine::Instance().GetModifierProduct(0), 0.15f, 1e-3f);
    EXPECT_FLOAT_EQ(BarFade(), 0.0f);
    ExpectAt(Part(102), 512, 727);

    // Counted after the ignored skip, so the one more close sound belongs to the click below.
    const int closes = CountEvents(EVT_UI_SOUND_CLOSE);
    Post(EVT_DIALOG_FRAME_BUTTON, Part(102), Part(102)->GetEventTag());
    EXPECT_EQ(CountEvents(EVT_UI_SOUND_CLOSE), closes + 1);
    EXPECT_FALSE(Dialogs().IsPlaying(30));
    // Skipping finishes it: the on-end event runs.
    EXPECT_EQ(CountEvents(kOnEnd), 1);
    EXPECT_FALSE(Part(100)->IsVisible());
    EXPECT_FALSE(Part(102)->IsVisible());
    Steps(0.7f);
    EXPECT_NEAR(cSoundEngine::Instance().GetModifierProduct(0), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(BarFade(), 1.0f);
    EXPECT_FALSE(Gui().IsGroupShown(kFrame));
}

TEST_F(DialogueFrameTest, ASecondExclusiveDialogueOnlyRetargetsTheSkipButton)
{
    Dialogs().Play(30);
    Steps(0.2f);
    // A copy of the position and not the pointer, or the check would compare the value with
    // itself. The second Play must not send the band back to its start.
    const Vec2 band = *Part(100)->GetPosition();
    Dialogs().Play(31);
    EXPECT_EQ(Part(102)->GetEventTag(), 31);
    EXPECT_EQ(Part(100)->GetPosition()->y, band.y);
    // One exclusive dialogue ending leaves the frame up for the other.
    Dialogs().Finish(30);
    EXPECT_TRUE(Part(100)->IsVisible());
    Dialogs().Finish(31);
    EXPECT_FALSE(Part(100)->IsVisible());
}

TEST_F(DialogueFrameTest, ABoxClickFinishesItsDialogueSoTheEndEventAndFollowUpRun)
{
    Dialogs().Play(20);
    ASSERT_TRUE(Part(0)->IsVisible());
    // The click ends dialogue 20 as if it had run out, so event 120001 comes and 21 starts. As 21
    // has no subtitle, the box and the list of lines stay empty.
    Post(EVT_DIALOG_LINE_CLICK, Part(0), Part(0)->GetEventTag());
    EXPECT_FALSE(Dialogs().IsPlaying(20));
    EXPECT_EQ(CountEvents(kOnEnd), 1);
    EXPECT_TRUE(Dialogs().IsPlaying(21));
    EXPECT_FALSE(Part(0)->IsVisible());
    EXPECT_TRUE(m_hud->GetDialogueFrame().GetLines().empty());
}

TEST_F(DialogueFrameTest, AStoppedDialogueRunsNeitherItsEndEventNorItsFollowUp)
{
    Dialogs().Play(20);
    // Stop and Finish differ in just this: Finish runs the end event and the follow-up, Stop drops
    // both.
    Dialogs().Stop(20);
    EXPECT_EQ(CountEvents(kOnEnd), 0);
    EXPECT_FALSE(Dialogs().IsPlaying(21));
    // The same ending posted by hand with param 1.
    Dialogs().Play(20);
    // Post takes non-const data, hence the cast. It has to be the player's own dialogue, since one
    // from elsewhere is refused, as the next test shows.
    cNPCDialog* dialog = const_cast<cNPCDialog*>(Dialogs().FindDialog(20));
    // The parameter tells the two endings apart: 1 is a stop, -1 an ordinary end. The count
    // therefore stays at 0 here and rises to 1 with the post below.
    Post(EVT_DIALOG_ENDED, dialog, 1);
    EXPECT_EQ(CountEvents(kOnEnd), 0);
    EXPECT_FALSE(Dialogs().IsPlaying(21));
    Post(EVT_DIALOG_ENDED, dialog, -1);
    EXPECT_EQ(CountEvents(kOnEnd), 1);
    EXPECT_TRUE(Dialogs().IsPlaying(21));
}

TEST_F(DialogueFrameTest, ForeignDialogueDataIsRefused)
{
    // It has a usable end event but is not one of the player's dialogues, so the refusal shows in
    // the event not being posted.
    cNPCDialog stranger;
    stranger.onEndEvent = kOnEnd;
    Post(EVT_DIALOG_ENDED, &stranger, -1);
    EXPECT_TRUE(Reported(5493));
    EXPECT_EQ(CountEvents(kOnEnd), 0);
    Post(EVT_DIALOG_EXCLUSIVE, &stranger, -1);
    EXPECT_FALSE(Part(100)->IsVisible());
    Post(EVT_DIALOG_STEP, nullptr, 1);
    EXPECT_TRUE(Reported(5461));
}

TEST_F(DialogueFrameTest, TheNoSkipTimeHidesAndLocksTheSkipButtonUntilItIsOver)
{
    Dialogs().Play(31);
    // The lock sits in three places: the button's alpha multiplier in slot 2, the button itself
    // and the frame's whole group. Each has to be undone when the time is over.
    EXPECT_FLOAT_EQ(Part(102)->GetAlphaMultiplier(2), 0.0f);
    EXPECT_FALSE(Part(102)->IsEnabled());
    EXPECT_FALSE(Gui().FindGroup(kFrame)->IsEnabled());
    // 0.9 s is just short of the one second set for dialogue 31; 0.9 + 0.2 = 1.1 s is just past
    // it.
    Steps(0.9f);
    EXPECT_FALSE(Part(102)->IsEnabled());
    Steps(0.2f);
    EXPECT_TRUE(Part(102)->IsEnabled());
    EXPECT_TRUE(Gui().FindGroup(kFrame)->IsEnabled());
    // It fades in over half a second.
    Steps(0.6f);
    EXPECT_FLOAT_EQ(Part(102)->GetEffectiveAlpha(), 1.0f);
}

TEST_F(DialogueFrameTest, TheSpeakerPictureTakesItsSizeFromThePicture)
{
    WritePng("data/ui/small.png", 256, 256);
    WritePng("data/ui/large.png", 600, 600);
    Dialogs().Play(20);
    // The data is the picture's path, the parameter the dialogue it belongs to, which becomes the
    // current dialogue.
    Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(L"data/ui/small.png"), 20);
    iGUIComponent* speaker = BarComponent(9999);
    EXPECT_TRUE(speaker->IsVisible());
    EXPECT_EQ(State().currentDialogue, 20);
    const Vec2 small = pixelSizeToWorld(256, 256);
    EXPECT_NEAR(speaker->GetSize()->x, small.x, 1e-4f);
    Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(L"data/ui/large.png"), 20);
    // The 256 pixel picture keeps its size, the 600 pixel one does not: on the bar it is shown at
    // 512 / 1.79, about 286 pixels, and in the dialogue frame at 512.
    const Vec2 large = pixelSizeToWorldF(512.0f / 1.79f, 512.0f / 1.79f);
    EXPECT_NEAR(speaker->GetSize()->x, large.x, 1e-4f);
    const Vec2 frameSize = pixelSizeToWorld(512, 512);
    EXPECT_NEAR(Part(9999)->GetSize()->x, frameSize.x, 1e-4f);
    Frame();
    EXPECT_FALSE(BarComponent(10000)->IsVisible());
    // Once the dialogue is over both pictures go and the advisor comes back.
    Dialogs().Finish(20);
    // Finishing 20 starts its follow-up 21, so that has to be stopped too before no dialogue is
    // left.
    Dialogs().Stop(21);
    Frame();
    EXPECT_FALSE(speaker->IsVisible());
    EXPECT_TRUE(BarComponent(10000)->IsVisible());
    // Two records are refused, each under its own number: one without a path, and one with -1 for
    // the dialogue.
    Post(EVT_DIALOG_AVATAR, nullptr, 20);
    EXPECT_TRUE(Reported(4185));
    Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(L"data/ui/small.png"), -1);
    EXPECT_TRUE(Reported(4193));
}

} // namespace
