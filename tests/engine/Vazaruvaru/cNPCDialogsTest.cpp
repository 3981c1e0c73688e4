/*
 * Drives the dialogue player with a small XML database in a temporary folder and a clock stepped
 * by hand. The fixture writes and loads the database, then registers HudListener, which records
 * each dialogue event with its time and hands it on to cNPCDialogs. A test binds dialogues to a
 * GUI group, then calls Play, steps time with Tick or RunFor and searches the recorded events with
 * First. Bind has to come before Play. The event list and the clock are static and shared by the
 * tests, so SetUp resets both.
 */
#include "engine/sound/SoundTestSupport.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace soundtest;

namespace {

constexpr int kGroup = 5150;
// Must equal the event number in the onend tag of dialogue 10, or HudListener would not record
// that event.
constexpr int kOnEndEvent = 120001;

// What a dialogue event carried: the line the HUD would show, and when.
struct Seen {
    int id;
    int param;
    // Empty when the voice has no current line or the event carries no voice.
    std::wstring key;
    int slot;
    // Stays -1 for events whose data is not read, such as the skip lock and the on-end event.
    int dialogId;
    // Seconds on the test clock, read from Now() when the event arrived.
    double at;
};

// Static storage, because the listener is a plain function and cannot reach the fixture's members.
std::vector<Seen>& Seens()
{
    static std::vector<Seen> seen;
    return seen;
}

double& Now()
{
    static double now = 0.0;
    return now;
}

// Stands in for the HUD: records the dialogue events and keeps its side of their contract.
void HudListener(int id, void* data, int param)
{
    // The range test relies on the dialogue event ids being consecutive from EVT_DIALOG_STEP to
    // EVT_DIALOG_SKIP_LOCK.
    if ((id >= EVT_DIALOG_STEP && id <= EVT_DIALOG_SKIP_LOCK) || id == kOnEndEvent) {
        Seen s{id, param, L"", -1, -1, Now()};
        // The event id decides what data points to: a voice for these three, a dialogue for the
        // ended and exclusive events. A cast under the wrong id would read unrelated memory, so
        // for other ids the pointer is left alone.
        if (id == EVT_DIALOG_STEP || id == EVT_DIALOG_STEP_END || id == EVT_DIALOG_SOUND_STOPPED) {
            auto* voice = static_cast<cNPCDialogVoice*>(data);
            s.key = voice->currentLine ? voice->currentLine->textKey : L"";
            s.slot = voice->currentSlot;
            s.dialogId = voice->dialogId;
        } else if (id == EVT_DIALOG_ENDED || id == EVT_DIALOG_EXCLUSIVE) {
            s.dialogId = static_cast<cNPCDialog*>(data)->id;
        }
        // Stored before the event is handed on, so anything the player raises in reply is listed
        // after its cause.
        Seens().push_back(s);
    }
    cNPCDialogs::Instance().OnEvent(id, data, param);
}

// Each dialogue covers one group of cases. 10 has a voice with a line timed in seconds and one in
// frames, and leads on to 11. 11 mixes the case of its tags. 12 holds unknown and malformed items,
// 14 is exclusive, and 13 appears twice with next to nothing set. A vo item reads as voice id,
// then text keys with an optional (start;end) and an optional :slot.
const char* kDialogues = R"(<?xml version="1.0"?>
<npcdialogsdb>
  <dialog>
    <index>10</index>
    <time>0</time>
    <vo>5001,hello_1(0.5;1.5):2,hello_2(1.5/2.5)</vo>
    <endcase>vo,5001</endcase>
    <onend>120001,11</onend>
  </dialog>
  <Dialog>
    <INDEX>11</INDEX>
    <time>0.25</time>
    <vo>5002,bye_1</vo>
    <EndCase>time,1</EndCase>
  </Dialog>
  <dialog>
    <index>12</index>
    <time>0</time>
    <voconvert>30,5001,a(30;60)</voconvert>
    <video>dance</video>
    <mystery>1</mystery>
    <vo>5003,broken(1.0</vo>
  </dialog>
  <dialog>
    <index>14</index>
    <settings>exclusive</settings>
    <noskiptime>2</noskiptime>
    <time>0</time>
    <video>loop,5,9</video>
  </dialog>
  <dialog><index>13</index></dialog>
  <dialog><index>13</index><time>0</time></dialog>
</npcdialogsdb>
)";

class NPCDialogsTest : public SoundFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, before its temporary folder is used below.
        SoundFixture::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        dir.Write("data/scripts/npcdialogsdb.xml", kDialogues);
        // Cached path lookups could still refer to an earlier test's folder, so they are dropped
        // before the database is read.
        plat::ClearDataPathCache();
        cGUIManager::Reset();
        // Dialogues play only when bound to a group that exists, so the group is made before any
        // test calls Bind.
        ASSERT_NE(cGUIManager::Instance()->AddGroup(kGroup), nullptr);
        Dialogs().Reload();
        Seens().clear();
        Now() = 0.0;
        cEventQueue::Instance().AddListener(&HudListener);
    }

    void TearDown() override
    {
        // The working directory leaves the temporary folder before the base fixture is torn down.
        std::filesystem::current_path(m_previous);
        cGUIManager::Reset();
        resourceManager::DestroyInstance();
        SoundFixture::TearDown();
    }

    static cNPCDialogs& Dialogs() { return cNPCDialogs::Instance(); }

    // One logic update: the sound frame, then the HUD's dialogue drive.
    void Tick(double dt = 1.0 / 60)
    {
        Frame(dt);
        // The clock moves between the two updates, so events raised in UpdateFrame carry the time
        // at the end of the tick.
        Now() += dt;
        Dialogs().UpdateFrame();
    }
    void RunFor(double seconds)
    {
        // The small margin absorbs rounding in the repeated sum. RunFor(0.5) has to be 30 ticks,
        // and a total a hair below 0.5 would otherwise add a 31st.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
            Tick();
    }

    // Returns the earliest match, or null. An empty key and a negative dialogue id match anything.
    // The pointer leads into the event vector, so it is valid only until another event is recorded
    // or the list is cleared.
    static const Seen* First(int id, const std::wstring& key = L"", int dialogId = -1)
    {
        for (const Seen& s : Seens())
            if (s.id == id && (key.empty() || s.key == key) && (dialogId < 0 || s.dialogId == dialogId))
                return &s;
        return nullptr;
    }

    std::filesystem::path m_previous;
};

TEST_F(NPCDialogsTest, TheFileGivesDialoguesStepsAndLinesAsWritten)
{
    // Both entries with index 13 count: 10, 11, 12, 14 and 13 twice make six.
    ASSERT_EQ(Dialogs().GetDialogCount(), 6);
    const cNPCDialog* d = Dialogs().FindDialog(10);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->endCase, cNPCDialog::kEndVoice);
    EXPECT_EQ(d->endVoiceId, 5001);
    EXPECT_EQ(d->onEndEvent, kOnEndEvent);
    EXPECT_EQ(d->onEndDialog, 11);
    ASSERT_EQ(d->steps.size(), 1u);
    const cNPCDialogEntry& vo = d->steps[0].entries.at(0);
    EXPECT_EQ(vo.kind, cNPCDialogEntry::kVoice);
    EXPECT_EQ(vo.param1, 5001);
    ASSERT_EQ(vo.lines.size(), 2u);
    // "hello_1(0.5;1.5):2" splits into the key, a start of 0.5 s, an end of 1.5 s and slot 2.
    EXPECT_EQ(vo.lines[0].textKey, L"hello_1");
    EXPECT_FLOAT_EQ(vo.lines[0].start, 0.5f);
    EXPECT_FLOAT_EQ(vo.lines[0].end, 1.5f);
    EXPECT_FLOAT_EQ(vo.lines[0].slot, 2.0f);
    EXPECT_FALSE(vo.lines[0].frame);
    // A "/" in a vo line counts video frames.
    EXPECT_TRUE(vo.lines[1].frame);

    const cNPCDialog* bye = Dialogs().FindDialog(11);
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(bye->endCase, cNPCDialog::kEndTime);
    EXPECT_FLOAT_EQ(bye->endTime, 1.0f);
    EXPECT_FLOAT_EQ(bye->steps.at(0).time, 0.25f);

    const cNPCDialog* conv = Dialogs().FindDialog(12);
    ASSERT_NE(conv, nullptr);
    const auto& entries = conv->steps.at(0).entries;
    // The voconvert, video and vo items each make an entry, while the unknown mystery tag makes
    // none.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].param1, 5001);
    // The first number of voconvert is a frame rate: at 30 per second, frames 30 and 60 become 1 s
    // and 2 s.
    EXPECT_FLOAT_EQ(entries[0].lines.at(0).start, 1.0f);
    EXPECT_FLOAT_EQ(entries[0].lines.at(0).end, 2.0f);
    // A video item with an unknown word keeps its place in the step but does nothing.
    EXPECT_EQ(entries[1].kind, cNPCDialogEntry::kNothing);
    // A line with one parenthesis keeps the default line.
    EXPECT_EQ(entries[2].lines.at(0).textKey, L"errParamText");
    EXPECT_TRUE(LogHas("cNPCDialogs", 473));
    EXPECT_TRUE(LogHas("cNPCDialogs", 107));
    // The repeated index is reported and kept.
    EXPECT_TRUE(LogHas("cNPCDialogs", 282));

    const cNPCDialog* exclusive = Dialogs().FindDialog(14);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_TRUE(exclusive->exclusive);
    EXPECT_FLOAT_EQ(exclusive->noSkipTime, 2.0f);
    const cNPCDialogEntry& loop = exclusive->steps.at(0).entries.at(0);
    EXPECT_EQ(loop.kind, cNPCDialogEntry::kVideoLoop);
    EXPECT_EQ(loop.param1, 5);
    EXPECT_EQ(loop.param2, 9);

    const cNPCDialog* bare = Dialogs().FindDialog(13);
    ASSERT_NE(bare, nullptr);
    // With no endcase tag a dialogue ends by time, after 0.5 s. Neither entry with index 13 has
    // the tag, so the check holds whichever one is found.
    EXPECT_EQ(bare->endCase, cNPCDialog::kEndTime);
    EXPECT_FLOAT_EQ(bare->endTime, 0.5f);
}

// Silent sound engine: voices are timed by the measured length of their Ogg files.
TEST_F(NPCDialogsTest, ADialoguePlaysLineByLineThenPostsItsOnEndEventAndItsFollowUp)
{
    Engine().Init(cSoundEngine::kModeNone);
    // The file's length matters: dialogue 10 ends with voice 5001, so 3.0 s here sets the end time
    // expected below.
    ASSERT_TRUE(Engine().LoadSound(MakeSound("hello.ogg", 3.0).c_str(), 5001, false));
    ASSERT_TRUE(Engine().LoadSound(MakeSound("bye.ogg", 0.5).c_str(), 5002, false));
    Dialogs().Bind(10, kGroup, nullptr, nullptr);
    Dialogs().Bind(11, kGroup, nullptr, nullptr);
    ASSERT_NE(Dialogs().FindBinding(10), nullptr);

    // The step at time 0 fires inside Play.
    Dialogs().Play(10);
    ASSERT_EQ(Seens().size(), 1u);
    EXPECT_EQ(Seens()[0].id, EVT_DIALOG_STEP);
    // 0 here, where hello_1 waits until 0.5 s. The untimed lines of dialogue 11 and of PlayLine
    // give 1.
    EXPECT_EQ(Seens()[0].param, 0);
    EXPECT_TRUE(Dialogs().IsPlaying(10));

    // Long enough for both dialogues: 3 s for the first and 1 s for its follow-up.
    RunFor(6.0);
    // An event can only be seen on a tick, so it may be one tick late. The extra 1e-6 covers
    // rounding.
    const double frame = 1.0 / 60 + 1e-6;
    const Seen* shown = First(EVT_DIALOG_STEP_END, L"hello_1");
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->at, 0.5, frame);
    EXPECT_EQ(shown->slot, 2);
    const Seen* hidden = First(EVT_DIALOG_SOUND_STOPPED, L"hello_1");
    ASSERT_NE(hidden, nullptr);
    EXPECT_NEAR(hidden->at, 1.5, frame);
    // The second line counts video frames; without a video it never shows.
    EXPECT_EQ(First(EVT_DIALOG_STEP_END, L"hello_2"), nullptr);
    EXPECT_TRUE(LogHas("cNPCDialogs", 1473));

    // The voice's 3 s end the dialogue by its end case.
    const Seen* ended = First(EVT_DIALOG_ENDED, L"", 10);
    ASSERT_NE(ended, nullptr);
    // -1 marks an end that runs the follow-up, as Finish also gives. Stop gives 1.
    EXPECT_EQ(ended->param, -1);
    EXPECT_NEAR(ended->at, 3.0, 2 * frame);
    const Seen* onEnd = First(kOnEndEvent);
    ASSERT_NE(onEnd, nullptr);
    // Exact equality is intended: both events fall in the same tick and read the same clock value.
    EXPECT_EQ(onEnd->at, ended->at);

    // The follow-up starts in the same update; its untimed line shows at once at 0.25 s.
    const Seen* step = First(EVT_DIALOG_STEP, L"", 11);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->param, 1);
    EXPECT_NEAR(step->at, ended->at + 0.25, frame);
    const Seen* bye = First(EVT_DIALOG_STEP_END, L"bye_1");
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(bye->at, step->at);
    const Seen* byeEnded = First(EVT_DIALOG_ENDED, L"", 11);
    ASSERT_NE(byeEnded, nullptr);
    // The end time of 1 s counts from the start of dialogue 11, not from its step at 0.25 s.
    EXPECT_NEAR(byeEnded->at, ended->at + 1.0, frame);
    EXPECT_FALSE(Dialogs().IsPlaying(10));
    EXPECT_FALSE(Dialogs().IsPlaying(11));
    EXPECT_EQ(Dialogs().GetVoiceCount(), 0);
}

TEST_F(NPCDialogsTest, StopEndsEarlyWithoutFollowUpWhileFinishRunsIt)
{
    Engine().Init(cSoundEngine::kModeNone);
    ASSERT_TRUE(Engine().LoadSound(MakeSound("hello.ogg", 3.0).c_str(), 5001, false));
    Dialogs().Bind(10, kGroup, nullptr, nullptr);
    Dialogs().Bind(11, kGroup, nullptr, nullptr);

    Dialogs().Play(10);
    // Six ticks, so Stop comes well before hello_1 would show at 0.5 s.
    RunFor(0.1);
    Dialogs().Stop(10);
    ASSERT_NE(First(EVT_DIALOG_ENDED, L"", 10), nullptr);
    EXPECT_EQ(First(EVT_DIALOG_ENDED, L"", 10)->param, 1);
    // The voice is reported as stopped even though none of its lines had been shown yet.
    EXPECT_NE(First(EVT_DIALOG_SOUND_STOPPED, L"", 10), nullptr);
    EXPECT_EQ(First(kOnEndEvent), nullptr);
    EXPECT_FALSE(Dialogs().IsPlaying(11));
    EXPECT_EQ(Dialogs().GetVoiceCount(), 0);

    // Emptied so that First cannot return events from the stopped run.
    Seens().clear();
    Dialogs().Play(10);
    EXPECT_TRUE(Dialogs().IsPlaying(10));
    Dialogs().Finish(10);
    ASSERT_NE(First(EVT_DIALOG_ENDED, L"", 10), nullptr);
    EXPECT_EQ(First(EVT_DIALOG_ENDED, L"", 10)->param, -1);
    EXPECT_NE(First(kOnEndEvent), nullptr);
    // Finish starts the follow-up inside the call, since no tick has run since.
    EXPECT_TRUE(Dialogs().IsPlaying(11));
}

TEST_F(NPCDialogsTest, PlayNeedsABindingAndALiveGroup)
{
    // Dialogue 10 is in the file but has no binding, so Play reports it and starts nothing.
    Dialogs().Play(10);
    EXPECT_TRUE(LogHas("cNPCDialogs", 682));
    // The opposite case: 77 has a binding, but the file holds no such dialogue.
    Dialogs().Bind(77, kGroup, nullptr, nullptr);
    Dialogs().Play(77);
    EXPECT_TRUE(LogHas("cNPCDialogs", 712));
    EXPECT_EQ(Dialogs().CountPlaying(), 0);

    // A binding to a group that is gone is dropped at the next Bind.
    Dialogs().Bind(13, 999, nullptr, nullptr);
    Dialogs().Play(13);
    EXPECT_FALSE(Dialogs().IsPlaying(13));
    Dialogs().Bind(11, kGroup, nullptr, nullptr);
    EXPECT_EQ(Dialogs().FindBinding(13), nullptr);
}

TEST_F(NPCDialogsTest, TheThirtyThirdConcurrentDialogueIsRefused)
{
    std::string xml = "<npcdialogsdb>";
    for (int id = 1; id <= 33; ++id)
        xml += "<d><index>" + std::to_string(id) + "</index><endcase>time,100</endcase></d>";
    xml += "</npcdialogsdb>";
    dir.Write("data/scripts/npcdialogsdb.xml", xml);
    Dialogs().Reload();
    for (int id = 1; id <= 33; ++id) {
        Dialogs().Bind(id, kGroup, nullptr, nullptr);
        Dialogs().Play(id);
    }
    // There are 32 clocks, so the last of the 33 calls is refused and reported.
    EXPECT_EQ(Dialogs().CountPlaying(), 32);
    EXPECT_FALSE(Dialogs().IsPlaying(33));
    // A dialogue that is not playing has a clock of -1.
    EXPECT_EQ(Dialogs().GetClock(33), -1.0f);
    EXPECT_TRUE(LogHas("cNPCDialogs", 608));
    RunFor(0.5);
    // 30 ticks give 0.5 s. The tolerance of 0.02 is just over one tick of about 0.0167 s.
    for (int id = 1; id <= 32; ++id)
        EXPECT_NEAR(Dialogs().GetClock(id), 0.5, 0.02) << id;

    // A clock comes free when a dialogue ends.
    Dialogs().Stop(7);
    // The clock released by dialogue 7 is free at once, without a tick in between.
    Dialogs().Play(33);
    EXPECT_TRUE(Dialogs().IsPlaying(33));
}

// A real (manual-output) sound device: the voice was loaded before the dialogue, so the
// record follows the voice itself rather than a countdown.
TEST_F(NPCDialogsTest, ADialogueWhoseSoundWasAlreadyLoadedEndsWithItsVoice)
{
    Engine().Init(cSoundEngine::kModeFMOD);
    ASSERT_TRUE(Engine().IsActive());
    ASSERT_TRUE(Engine().LoadSound(MakeSound("hello.ogg", 1.0).c_str(), 5001, false));
    ASSERT_TRUE(Engine().IsLoaded(5001));
    // Dialogue 11 is left unbound, so the follow-up named by dialogue 10 cannot play and only one
    // voice is involved.
    Dialogs().Bind(10, kGroup, nullptr, nullptr);

    Dialogs().Play(10);
    EXPECT_TRUE(Engine().IsVoicePlaying(5001));
    RunFor(2.0);
    EXPECT_FALSE(Engine().IsVoicePlaying(5001));
    const Seen* ended = First(EVT_DIALOG_ENDED, L"", 10);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->param, -1);
    // The end is taken from the voice itself, so the tolerance is about six ticks, wider than with
    // the silent engine.
    EXPECT_NEAR(ended->at, 1.0, 0.1);
    EXPECT_FALSE(Dialogs().IsPlaying(10));
}

TEST_F(NPCDialogsTest, AVoicedDialogueFinishesTheOtherVoicedOne)
{
    Engine().Init(cSoundEngine::kModeNone);
    ASSERT_TRUE(Engine().LoadSound(MakeSound("hello.ogg", 3.0).c_str(), 5001, false));
    ASSERT_TRUE(Engine().LoadSound(MakeSound("bye.ogg", 0.5).c_str(), 5002, false));
    Dialogs().Bind(10, kGroup, nullptr, nullptr);
    Dialogs().Bind(11, kGroup, nullptr, nullptr);
    Dialogs().Bind(13, kGroup, nullptr, nullptr);
    // Dialogue 13 has no voice and must survive the start of the other two.
    Dialogs().Play(13);
    Dialogs().Play(11);
    // No tick has run, so the voice step of dialogue 11 at 0.25 s is still to come. It is finished
    // all the same: having a voice item is enough, sounding is not required.
    Dialogs().Play(10);
    ASSERT_NE(First(EVT_DIALOG_ENDED, L"", 11), nullptr);
    // -1 shows that the other dialogue was finished, not stopped.
    EXPECT_EQ(First(EVT_DIALOG_ENDED, L"", 11)->param, -1);
    EXPECT_TRUE(Dialogs().IsPlaying(13));
    EXPECT_TRUE(Dialogs().IsPlaying(10));
}

TEST_F(NPCDialogsTest, ExclusiveDialogueLocksTheSkipForItsNoSkipTime)
{
    Dialogs().Bind(14, kGroup, nullptr, nullptr);
    Dialogs().Play(14);
    // An exclusive dialogue raises its exclusive and skip lock events inside Play, so both are
    // checked before the first tick.
    EXPECT_EQ(Dialogs().CountPlayingExclusive(), 1);
    ASSERT_NE(First(EVT_DIALOG_EXCLUSIVE, L"", 14), nullptr);
    ASSERT_NE(First(EVT_DIALOG_SKIP_LOCK), nullptr);
    EXPECT_EQ(First(EVT_DIALOG_SKIP_UNLOCK), nullptr);
    RunFor(2.1);
    const Seen* unlock = First(EVT_DIALOG_SKIP_UNLOCK);
    ASSERT_NE(unlock, nullptr);
    // The noskiptime of 2 s counts from Play.
    EXPECT_NEAR(unlock->at, 2.0, 0.05);
}

TEST_F(NPCDialogsTest, PlayLineReusesOneGeneratedDialogue)
{
    Engine().Init(cSoundEngine::kModeNone);
    ASSERT_TRUE(Engine().LoadSound(MakeSound("hi.ogg", 0.5).c_str(), 6001, false));
    // No Bind is needed: PlayLine takes the group and slot itself and builds a dialogue around the
    // voice and text key.
    Dialogs().PlayLine(6001, L"Line_A", kGroup, 3, false);
    // Taken after the first call, so it already includes the generated dialogue.
    const int count = Dialogs().GetDialogCount();
    const cNPCDialog* made = Dialogs().FindDialog(cNPCDialogs::kFirstGeneratedId);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Dialogs().IsPlaying(made->id));
    const Seen* step = First(EVT_DIALOG_STEP);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->param, 1);
    EXPECT_EQ(step->slot, 3);
    RunFor(1.0);
    EXPECT_FALSE(Dialogs().IsPlaying(made->id));
    // The key differs only in case, yet the same dialogue is used again, so repeated lines do not
    // make the list grow.
    Dialogs().PlayLine(6001, L"line_a", kGroup, 0, false);
    EXPECT_EQ(Dialogs().GetDialogCount(), count);
    // A negative voice id and a null key are both refused, each with its own report.
    Dialogs().PlayLine(-1, L"x", kGroup, 0, false);
    Dialogs().PlayLine(6001, nullptr, kGroup, 0, false);
    EXPECT_TRUE(LogHas("cNPCDialogs", 623));
    EXPECT_TRUE(LogHas("cNPCDialogs", 617));
}

// Everything a dialogue holds that the file sets, as text.
std::string Describe(const cNPCDialog& d)
{
    // As plain text, two loads can be compared with one check, and a failure prints the values
    // that differ.
    std::ostringstream out;
    // The end case prints as its enum number, so "end 2 0 2" means case 2, voice id 0 and an end
    // time of 2 s.
    out << "id " << d.id << " end " << d.endCase << ' ' << d.endVoiceId << ' ' << d.endTime << " onend "
        << d.onEndEvent << ' ' << d.onEndDialog << " excl " << d.exclusive << " noskip " << d.noSkipTime << '\n';
    for (const cNPCDialogStep& step : d.steps) {
        out << " step " << step.time << '\n';
        for (const cNPCDialogEntry& e : step.entries) {
            out << "  entry " << e.kind << ' ' << e.param1 << ' ' << e.param2 << '\n';
            for (const cNPCDialogLine& line : e.lines)
                out << "   line " << plat::WideToUtf8(line.textKey) << ' ' << line.start << ' ' << line.end << ' '
                    << line.slot << ' ' << line.frame << '\n';
        }
    }
    return out.str();
}

TEST_F(NPCDialogsTest, BlanksAndLineBreaksAroundNumbersReadAsCompactText)
{
    const char* compact = R"(<npcdialogsdb>
<dialog><index>7</index><time>1.5</time><vo>5001,a(0.5;1.5):2,c(30/90)</vo><voconvert>30,5002,b(30;60)</voconvert>
<video>seek,12</video><video>loop,5,9</video><sfx>70</sfx><sfxlooped>71</sfxlooped><skip>8</skip><kill>9</kill>
<endcase>time,2</endcase><onend>120001,11</onend><noskiptime>2.5</noskiptime></dialog>
<dialog><index>8</index><time>0</time><vo>-12,x</vo><endcase>vo,5001</endcase></dialog>
</npcdialogsdb>)";
    // Holds the same two dialogues as the compact text, with spaces, tabs and line breaks put
    // around the numbers. The keys and keywords themselves are unchanged, so both texts must give
    // the same description.
    const char* spaced = "<npcdialogsdb>\n<dialog><index> 7</index><time>\n 1.5\n</time>"
                         "<vo> 5001,a( 0.5;\n1.5):2,c(\t30/ 90)</vo><voconvert>\n 30, 5002,b(\n30;\t60)</voconvert>\n"
                         "<video>seek, 12</video><video>loop,\n 5,\t9\n</video><sfx> 70</sfx><sfxlooped>\n71"
                         "</sfxlooped><skip>\t8</skip><kill> 9 </kill>\n<endcase>time, 2</endcase>"
                         "<onend> 120001,\n 11</onend><noskiptime>\n 2.5</noskiptime></dialog>\n"
                         "<dialog><index>\r\n8\r\n</index><time> 0</time><vo>\n-12,x</vo><endcase>vo,  5001</endcase>"
                         "</dialog>\n</npcdialogsdb>";
    // Replaces the database, reloads it and describes dialogues 7 and 8. A dialogue that was not
    // found leaves a "missing" note, not a null access.
    auto read = [&](const char* text) {
        dir.Write("data/scripts/npcdialogsdb.xml", text);
        Dialogs().Reload();
        std::string all;
        for (int id : {7, 8}) {
            const cNPCDialog* d = Dialogs().FindDialog(id);
            all += d ? Describe(*d) : "missing " + std::to_string(id) + "\n";
        }
        return all;
    };
    const std::string expected = read(compact);
    // The compact result is checked on its own first. If both texts failed to load in the same
    // way, the comparison at the end would still pass.
    ASSERT_EQ(expected.find("missing"), std::string::npos) << expected;
    ASSERT_NE(expected.find("step 1.5"), std::string::npos) << expected;
    ASSERT_NE(expected.find("end 2 0 2"), std::string::npos) << expected;
    EXPECT_EQ(read(spaced), expected);
}

TEST_F(NPCDialogsTest, HostileNumbersAreHeldToTheIntRangeAndDeepNestingIsRefused)
{
    enum Field { kId, kParam1, kParam2, kEndVoice, kOnEndEvent, kOnEndDialog };
    struct Case {
        const char* item;
        Field field;
        int expected;
    };
    // Each item puts one extreme number into one int field. 1e10 is above INT_MAX (2147483647) and
    // is held there, -1e10 is held at INT_MIN, 1e400 is too large even for a double, and nan
    // becomes 0. Line times such as 1e39 do not fit a float either, and the tiny 1e-300 is used as
    // a frame rate to divide by.
    const Case cases[] = {
        {"<index>1e10</index>", kId, INT_MAX},
        {"<index>-1e10</index>", kId, INT_MIN},
        {"<index>1e400</index>", kId, INT_MAX},
        {"<index>nan</index>", kId, 0},
        {"<video>seek,1e10</video>", kParam1, INT_MAX},
        {"<video>loop,1,1e10</video>", kParam2, INT_MAX},
        {"<vo>1e10,a(1e30;1e39):99</vo>", kParam1, INT_MAX},
        {"<voconvert>1e-300,1e10,a(1e30;1e38)</voconvert>", kParam1, INT_MAX},
        {"<sfx>1e10</sfx>", kParam1, INT_MAX},
        {"<sfxlooped>-1e10</sfxlooped>", kParam1, INT_MIN},
        {"<skip>1e10</skip>", kParam1, INT_MAX},
        {"<kill>1e10</kill>", kParam1, INT_MAX},
        {"<endcase>vo,1e10</endcase>", kEndVoice, INT_MAX},
        {"<onend>1e10,2</onend>", kOnEndEvent, INT_MAX},
        {"<onend>1,-1e10</onend>", kOnEndDialog, INT_MIN},
    };
    auto read = [](const cNPCDialog& d, Field field) {
        switch (field) {
        case kId: return d.id;
        case kParam1: return d.steps.at(0).entries.at(0).param1;
        case kParam2: return d.steps.at(0).entries.at(0).param2;
        case kEndVoice: return d.endVoiceId;
        case kOnEndEvent: return d.onEndEvent;
        case kOnEndDialog: return d.onEndDialog;
        }
        return 0;
    };
    Engine().Init(cSoundEngine::kModeNone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The item sits between a step time and an end time that are themselves out of float
        // range. The closing endcase follows the item, so a voice id set by an earlier endcase has
        // to survive it.
        dir.Write("data/scripts/npcdialogsdb.xml",
                  std::string("<npcdialogsdb><d><time>1e39</time>") + c.item +
                      "<noskiptime>1e39</noskiptime><endcase>time,-1e39</endcase></d></npcdialogsdb>");
        Dialogs().Reload();
        ASSERT_EQ(Dialogs().GetDialogCount(), 1);
        // A dialogue without an index tag has id -1. The index cases are looked up by the limited
        // value instead.
        const cNPCDialog* d = Dialogs().FindDialog(c.field == kId ? c.expected : -1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(read(*d, c.field), c.expected);
        // And it plays without harm.
        Dialogs().Bind(d->id, kGroup, nullptr, nullptr);
        Dialogs().Play(d->id);
        RunFor(0.1);
        Dialogs().Stop(d->id);
        RunFor(0.05);
    }

    // Nested far deeper than the parser's stack allows, plainly and disguised: a quote in a tag
    // name, closing tags inside a DOCTYPE. Each is refused with the loader's error line, and
    // the next file loads as usual.
    auto repeat = [](const char* piece) {
        // 100000 copies of a piece, about 300 KB for an opening tag.
        std::string out;
        for (int i = 0; i < 100000; ++i)
            out += piece;
        return out;
    };
    const std::string dialog = "<dialog><index>1</index></dialog>";
    const std::string deeps[] = {
        "<npcdialogsdb>" + dialog + repeat("<a>") + repeat("</a>") + "</npcdialogsdb>",
        "<npcdialogsdb><a'>" + repeat("<a>"),
        "<npcdialogsdb>" + dialog + "<a'>" + repeat("<a>") + repeat("</a>") + "</a'></npcdialogsdb>",
        "<!DOCTYPE d [" + repeat("</a>") + "]><npcdialogsdb>" + dialog + repeat("<a>") + repeat("</a>") +
            "</npcdialogsdb>",
    };
    auto refusals = [this] {
        const std::string log = Log();
        const std::string line = "--->Error in file: cNPCDialogs, on line:252\r\n";
        int n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    for (const std::string& deep : deeps) {
        // Only the first 40 characters go into the trace, as the whole text is huge.
        SCOPED_TRACE(deep.substr(0, 40));
        // The log keeps growing through the test, so each check compares with the count taken just
        // before.
        const int before = refusals();
        dir.Write("data/scripts/npcdialogsdb.xml", deep);
        Dialogs().Reload();
        // Three of the four texts hold a valid dialogue ahead of the nesting. None of it is kept,
        // nor anything from the previous load.
        EXPECT_EQ(Dialogs().GetDialogCount(), 0);
        EXPECT_EQ(refusals(), before + 1);

        dir.Write("data/scripts/npcdialogsdb.xml", "<npcdialogsdb>" + dialog + "</npcdialogsdb>");
        Dialogs().Reload();
        EXPECT_EQ(Dialogs().GetDialogCount(), 1);
        // The normal file loads without another refusal, so the rejected one leaves no lasting
        // state behind.
        EXPECT_EQ(refusals(), before + 1);
    }
}

} // namespace
