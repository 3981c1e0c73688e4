/*
 * Posts texts to the HUD's text window and steps frames to watch it show, fade and hide. A text
 * stays for five seconds. A different text arriving meanwhile makes the window hide first and
 * waits in a single pending place, which a newer text takes over. A repeated text, a null text, a
 * restart and a voice line each cut into that course in their own way.
 */
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cText.h"
#include "HudTestSupport.h"
#include "game/hud/cHudTextWindow.h"
#include "game/hud/hudEventIds.h"

#include <string>

using namespace hudtest;

namespace {

class TextWindowTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        StartHud();
    }
    bool WindowShown() { return Gui().IsGroupShown(cHudTextWindow::kGroup); }
    std::wstring Line()
    {
        cText* text = Gui().FindGroup(cHudTextWindow::kGroup)->GetComponent(1)->AsText();
        const wchar_t* t = text ? text->GetText() : nullptr;
        // Missing text reads as an empty string, so comparisons need no null check.
        return t ? t : L"";
    }
    const cHudTextWindow& Window() const { return m_hud->GetTextWindow(); }
    void Say(const wchar_t* text) { Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(text), 0); }
};

TEST_F(TextWindowTest, ATextShowsForFiveSecondsThenFadesAndHides)
{
    Say(L"A door.");
    EXPECT_TRUE(WindowShown());
    EXPECT_EQ(Line(), L"A door.");
    Frames(30, 0.1f);
    EXPECT_FLOAT_EQ(Gui().FindGroup(cHudTextWindow::kGroup)->GetComponent(0)->GetAlpha(), 1.0f);
    // 4.9 s have passed by now, just short of the five. The next five frames make 5.4 s, and the
    // window is on its way out.
    Frames(19, 0.1f);
    EXPECT_TRUE(WindowShown());
    Frames(5, 0.1f);
    EXPECT_EQ(Window().GetState(), cHudTextWindow::kHiding);
    Frames(5, 0.1f);
    EXPECT_FALSE(WindowShown());
}

TEST_F(TextWindowTest, TheSameTextAgainIsNotRepeatedAndKeepsItsTimer)
{
    Say(L"A door.");
    Frames(40, 0.1f);
    // Only the case differs, and that counts as the same text.
    Say(L"a DOOR.");
    EXPECT_EQ(Window().GetState(), cHudTextWindow::kShowing);
    EXPECT_TRUE(Window().GetPending().empty());
    EXPECT_EQ(Line(), L"A door.");
    // Still the first five seconds: gone 0.25 s after them.
    Frames(15, 0.1f);
    // 4 s and 1.5 s make 5.5 s since the first text. Had the repeat restarted the timer, the
    // window would stay until about 9 s.
    EXPECT_FALSE(WindowShown());
}

TEST_F(TextWindowTest, ThreeQuickTextsShowTheFirstAndTheThirdOnly)
{
    Say(L"first");
    Say(L"second");
    EXPECT_EQ(Window().GetState(), cHudTextWindow::kHidingWithTextWaiting);
    Say(L"third");
    EXPECT_EQ(Window().GetPending(), L"third");
    EXPECT_EQ(Line(), L"first");

    // The line is read after every frame, because a second text that flashed up briefly would be
    // missed by a check at the end alone.
    bool secondShown = false;
    for (int i = 0; i < 10; ++i) {
        Frame(0.05f);
        secondShown = secondShown || Line() == L"second";
    }
    EXPECT_FALSE(secondShown);
    EXPECT_TRUE(WindowShown());
    EXPECT_EQ(Line(), L"third");
    EXPECT_EQ(Window().GetState(), cHudTextWindow::kShowing);
    Frames(60, 0.1f);
    EXPECT_FALSE(WindowShown());
}

TEST_F(TextWindowTest, ALongTextWaitingIsHeldWholeAndShownSafely)
{
    // Long enough to show that neither the waiting place nor the window cuts a text short.
    const std::wstring longText(2000, L'x');
    Say(L"first");
    Say(longText.c_str());
    EXPECT_EQ(Window().GetPending().size(), 2000u);
    Frames(10, 0.05f);
    EXPECT_TRUE(WindowShown());
    EXPECT_EQ(Line(), longText);
}

TEST_F(TextWindowTest, ANullTextDoesNothing)
{
    Post(EVT_SHOW_TEXT, nullptr, 0);
    EXPECT_FALSE(WindowShown());
}

TEST_F(TextWindowTest, AStartDropsTheWaitingText)
{
    Say(L"first");
    Say(L"second");
    StartHud();
    // Half a second is plenty for a waiting text to take over, as in the tests above, so a hidden
    // window means it was dropped.
    Frames(10, 0.05f);
    EXPECT_FALSE(WindowShown());
}

TEST_F(TextWindowTest, AVoiceLineDismissesAShownText)
{
    Say(L"first");
    cNPCDialogVoice voice;
    voice.soundId = 5001;
    Post(EVT_DIALOG_STEP, &voice, 0);
    // Only 0.5 s pass, so the voice line closed the window and not the five-second timer.
    Frames(10, 0.05f);
    EXPECT_FALSE(WindowShown());
}

} // namespace
