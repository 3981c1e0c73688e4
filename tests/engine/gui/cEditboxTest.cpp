/*
 * Drives cEditbox mostly on its own, handing it characters and clicks directly and reading back
 * its text, label and queued records. A character passes several filters before it is typed: the
 * box must be editing, and the allowed ranges, the maximum length and the pixel width may each
 * drop it, though a dropped character still answers the character event. For these tests time
 * comes from a fake clock, so the caret can be stepped exactly. The last test sends input through
 * the GUI manager and checks the posted events.
 */
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/cEditbox.h"
#include "GuiManagerTestSupport.h"
#include "GuiTestSupport.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCharEvent = 4100;
constexpr int kClickEvent = 4101;

class EditboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_font = resourceManager::Instance().CreateFont();
        m_font->Create(22223333, 20, L"Arial", false);
        ASSERT_TRUE(m_font->HasFace()) << "a sans font (fonts-liberation) is needed";
    }

    void Make(cEditbox& box)
    {
        // The position is the top left corner and y points up, so the box spans -0.4 to 0.4 across
        // and 0.1 down to -0.1, with (0, 0) at its centre.
        box.Init(3, 7, &GetNullTexture(), {-0.4f, 0.1f}, {0.8f, 0.2f}, {0.9f, 0.5f}, m_font, DT_LEFT | DT_VCENTER,
                 nullptr);
        box.SetCharEvent(kCharEvent);
        box.SetClickEvent(kClickEvent);
    }

    // Types every character; each must answer the character event.
    static void Type(cEditbox& box, const std::wstring& text)
    {
        // Dropped characters answer the event as well, so this passes for them too; Escape answers
        // -1 and has to be sent with OnChar directly.
        for (wchar_t c : text)
            EXPECT_EQ(box.OnChar(c), kCharEvent) << "character " << static_cast<int>(c);
    }

    static std::wstring Text(cEditbox& box)
    {
        // An empty box returns null, not an empty string, and a std::wstring must not be built
        // from a null pointer.
        const wchar_t* t = box.GetText();
        return t ? std::wstring(t) : std::wstring(L"<null>");
    }

    int Width(const wchar_t* text)
    {
        plat::Rect rect;
        return m_font->DrawText(rect, text, 0.0f, 0.0f, 1.0f, 1.0f, DT_SINGLELINE | DT_CALCRECT, 0, false).Width();
    }

    plat::FakeClock m_clock; // before the box, whose caret timer reads it
    GuiScope m_gui;
    ErrorLogCapture m_log;
    cFont* m_font = nullptr;
};

TEST_F(EditboxTest, TypingNeedsAClickFirstAndAnEmptyBoxHasNoText)
{
    cEditbox box;
    Make(box);
    EXPECT_EQ(box.GetText(), nullptr);
    EXPECT_EQ(box.OnChar(L'a'), kCharEvent) << "the event is answered even while not editing";
    EXPECT_EQ(box.GetText(), nullptr) << "but nothing is typed";

    EXPECT_EQ(box.GetClickEvent(0.0f, 0.0f), kClickEvent);
    EXPECT_TRUE(box.IsEditing());
    Type(box, L"Abc");
    EXPECT_EQ(Text(box), L"Abc");
}

TEST_F(EditboxTest, ThirteenthCharacterIsDroppedAtMaximumLengthTwelve)
{
    cEditbox box;
    Make(box);
    box.SetEditing(true);
    box.SetMaxLength(12);
    Type(box, L"abcdefghijklm");
    EXPECT_EQ(Text(box), L"abcdefghijkl");
    EXPECT_EQ(box.OnChar(cEditbox::kBackspace), kCharEvent);
    Type(box, L"XY");
    EXPECT_EQ(Text(box), L"abcdefghijkX") << "room for exactly one after a Backspace";
}

TEST_F(EditboxTest, AllowedRangesDropEveryOtherCharacter)
{
    cEditbox box;
    Make(box);
    box.SetEditing(true);
    box.AddAllowedCharRange(L'a', L'z');
    box.AddAllowedCharRange(L'A', L'Z');
    Type(box, L"Jo3hn_ 9Z\x00E9");
    EXPECT_EQ(Text(box), L"JohnZ");
}

TEST_F(EditboxTest, EscapeEnterAndBackspace)
{
    cEditbox box;
    Make(box);
    box.SetEditing(true);
    Type(box, L"Ann");

    EXPECT_EQ(box.OnChar(cEditbox::kEscape), -1) << "Escape posts nothing";
    EXPECT_TRUE(box.IsEditing()) << "and leaves editing on";
    EXPECT_EQ(Text(box), L"Ann");

    EXPECT_EQ(box.OnChar(cEditbox::kBackspace), kCharEvent);
    EXPECT_EQ(Text(box), L"An");
    Type(box, std::wstring(3, cEditbox::kBackspace));
    EXPECT_EQ(box.GetText(), nullptr) << "Backspace on an empty box is harmless";

    Type(box, L"Bo");
    EXPECT_EQ(box.OnChar(cEditbox::kEnter), kCharEvent);
    EXPECT_FALSE(box.IsEditing()) << "Enter ends editing";
    Type(box, L"b");
    EXPECT_EQ(Text(box), L"Bo") << "and the Enter itself is not typed";
}

TEST_F(EditboxTest, ControlCodesAndHalvesOfCharactersAreNotTyped)
{
    cEditbox box;
    Make(box);
    box.SetEditing(true);
    // Tab, Ctrl+A, Delete; then U+1F600 as its two UTF-16 halves, and a stray low half.
    Type(box, std::wstring{L'a', 9, 1, 127, 0xD83D, 0xDE00, 0xDE00, L'b'});
    // The two halves join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character, so the
    // length is 3. Holding it in a single wchar_t needs a wchar_t of 32 bits.
    EXPECT_EQ(Text(box), (std::wstring{L'a', static_cast<wchar_t>(0x1F600), L'b'}));
    EXPECT_EQ(box.GetLength(), 3);
}

TEST_F(EditboxTest, MaximumPixelWidthIsMeasuredWithTheLabelsFont)
{
    cEditbox box;
    Make(box);
    box.SetEditing(true);
    const int limit = Width(L"WWWii");
    ASSERT_GT(Width(L"WWWW"), limit) << "a W is wider than two i";
    box.SetMaxTextWidth(limit);

    // The limit leaves room for two i after WWW but not for a fourth W. Refusing that W does not
    // close the box to narrower characters that follow.
    Type(box, L"WWWW");
    EXPECT_EQ(Text(box), L"WWW");
    Type(box, L"iii");
    EXPECT_EQ(Text(box), L"WWWii") << "exactly as wide as the limit still fits";
    EXPECT_LE(Width(Text(box).c_str()), limit);

    // The first character is never refused, however narrow the limit.
    cEditbox narrow;
    Make(narrow);
    narrow.SetEditing(true);
    narrow.SetMaxTextWidth(1);
    Type(narrow, L"Wi");
    EXPECT_EQ(Text(narrow), L"W");
}

TEST_F(EditboxTest, CaretBlinksEveryFourTenthsOfASecond)
{
    cEditbox box;
    Make(box);
    box.SetText(L"Ed");
    // Advances the clock, renders once and returns the character after "Ed": the caret, or a space
    // in its place. A '?' reports a display text of any other length. The queue is emptied first,
    // as nothing here draws it.
    auto tailAt = [&](double advance) {
        m_clock.Advance(advance);
        m_gui.Batch().ClearQueue();
        box.Render();
        const std::wstring& shown = box.GetDisplayText();
        EXPECT_EQ(std::wstring(box.GetTextComponent()->GetText()), shown) << "the label shows the display text";
        EXPECT_EQ(shown.substr(0, 2), L"Ed");
        return shown.size() == 3 ? shown[2] : L'?';
    };
    EXPECT_EQ(tailAt(0.5), L' ') << "not editing: never a caret";

    box.SetEditing(true);
    EXPECT_EQ(tailAt(0.31), L'|') << "0.81 s on the timer: the caret shows and a new cycle starts";

    // The timer restarted from 0 when it passed 0.8. It now reaches 0.1 and 0.3, caret hidden,
    // then 0.45, 0.75 and 0.85, caret shown, where it starts over; then 0.1, hidden, and 0.45,
    // shown. The caret thus appears in the second half of each cycle.
    const struct {
        double advance;
        wchar_t tail;
    } steps[] = {
        {0.1, L' '}, {0.2, L' '}, {0.15, L'|'}, {0.3, L'|'}, {0.1, L'|'}, // the cycle ends here (0.85)
        {0.1, L' '}, {0.35, L'|'},
    };
    int step = 0;
    for (const auto& s : steps)
        EXPECT_EQ(tailAt(s.advance), s.tail) << "step " << step++;
}

TEST_F(EditboxTest, LabelIsCentredAndFollowsTheBox)
{
    cEditbox box;
    Make(box);
    // The label is the box times the text scale, 0.8 * 0.9 = 0.72 by 0.2 * 0.5 = 0.1, with half
    // the remainder on each side: x = -0.4 + 0.08 / 2 = -0.36 and y = 0.1 - 0.1 / 2 = 0.05.
    cText* label = box.GetTextComponent();
    EXPECT_NEAR(label->GetSize()->x, 0.72f, 1e-6f);
    EXPECT_NEAR(label->GetSize()->y, 0.1f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->x, -0.36f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->y, 0.05f, 1e-6f);

    box.SetPosition({0.0f, 0.0f});
    EXPECT_NEAR(box.GetBackground()->GetPosition()->x, 0.0f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->x, 0.04f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->y, -0.05f, 1e-6f);

    // Moving by an offset moves every part exactly once.
    box.SetOffset({0.1f, -0.2f}, true);
    EXPECT_NEAR(box.GetPosition()->x, 0.1f, 1e-6f);
    EXPECT_NEAR(box.GetBackground()->GetPosition()->x, 0.1f, 1e-6f);
    EXPECT_NEAR(box.GetBackground()->GetPosition()->y, -0.2f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->x, 0.14f, 1e-6f);
    EXPECT_NEAR(label->GetPosition()->y, -0.25f, 1e-6f);
    EXPECT_NEAR(box.GetBackground()->GetOffset()->x, 0.0f, 1e-6f);

    // With false the shift stays in the offset instead of going into the position. The background
    // then covers x from 0.15 to 0.95, so 0.94 hits only because the offset counts, and 0.12
    // misses.
    box.SetOffset({0.05f, 0.0f}, false);
    EXPECT_NEAR(box.GetBackground()->GetOffset()->x, 0.05f, 1e-6f);
    EXPECT_NEAR(label->GetOffset()->x, 0.05f, 1e-6f);
    EXPECT_TRUE(box.IsMouseOver(0.1f + 0.05f + 0.79f, -0.25f)) << "the background's test, offset included";
    EXPECT_FALSE(box.IsMouseOver(0.1f + 0.02f, -0.25f));

    // Drawn as the background, then the label.
    m_gui.Batch().ClearQueue();
    box.Render();
    ASSERT_EQ(m_gui.Batch().GetQueuedCount(), 2);
    // The queue holds pointers to the components' own records, not copies. Its order matters: with
    // the label first, the background would be drawn over the text.
    EXPECT_EQ(m_gui.Batch().GetQueued(0), &box.GetBackground()->GetRecord());
    EXPECT_EQ(m_gui.Batch().GetQueued(1), &label->GetRecord());
}

TEST_F(EditboxTest, RestoreStateBringsBackTheBoxAndItsParts)
{
    cEditbox box;
    Make(box);
    box.RestoreState();
    EXPECT_FLOAT_EQ(box.GetPosition()->x, -0.4f) << "nothing saved yet: nothing changes";

    box.SaveState();
    // Position and alpha set on the box reach the background and the label as well, so restoring
    // has to bring back all three.
    box.SetPosition({0.3f, 0.3f});
    box.SetAlpha(0.25f);
    box.RestoreState();
    EXPECT_FLOAT_EQ(box.GetPosition()->x, -0.4f);
    EXPECT_FLOAT_EQ(box.GetBackground()->GetPosition()->x, -0.4f);
    EXPECT_FLOAT_EQ(box.GetTextComponent()->GetPosition()->x, -0.36f);
    EXPECT_FLOAT_EQ(box.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetBackground()->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetTextComponent()->GetAlpha(), 1.0f);
}

} // namespace

// Characters reach the box through the GUI manager and its group, which post what it answers.
using EditboxInGroupTest = guimgr::GuiManagerGfxTest;

TEST_F(EditboxInGroupTest, GroupPostsTheCharacterEventButNothingForEscape)
{
    cFont* font = resourceManager::Instance().CreateFont();
    font->Create(22224444, 18, L"Arial", false);
    Gui().AddGroup(40);
    cEditbox* box = Gui().AddNewComponent<cEditbox>(40);
    ASSERT_NE(box, nullptr);
    box->Init(1, 1, &GetNullTexture(), {-0.2f, 0.1f}, {0.4f, 0.1f}, {1.0f, 1.0f}, font, DT_LEFT, L"Kay");
    box->SetCharEvent(kCharEvent);
    box->SetClickEvent(kClickEvent);
    box->SetEventTag(9);
    ASSERT_TRUE(Gui().ShowGroup(40));

    Gui().OnChar(L'x');
    EXPECT_EQ(guimgr::Events(), (std::vector<guimgr::sSeen>{{kCharEvent, box, 9}}));
    EXPECT_EQ(std::wstring(box->GetText()), L"Kay") << "not editing: nothing typed";
    guimgr::Events().clear();

    Gui().OnLeftUp(0.0f, 0.05f);
    EXPECT_TRUE(box->IsEditing());
    Gui().OnChar(L'e');
    Gui().OnChar(cEditbox::kEscape);
    Gui().OnChar(cEditbox::kEnter);
    // Four inputs leave three events: Escape answers -1, which is not posted, while Enter still
    // posts the character event although it ends editing.
    EXPECT_EQ(guimgr::Events(), (std::vector<guimgr::sSeen>{
                                    {kClickEvent, box, 9}, {kCharEvent, box, 9}, {kCharEvent, box, 9}}));
    EXPECT_EQ(std::wstring(box->GetText()), L"Kaye");
    EXPECT_FALSE(box->IsEditing());
}
