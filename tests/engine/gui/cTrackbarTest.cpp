/*
 * Checks how a trackbar ties its value to the place of its thumb. The thumb's centre travels the
 * track's width minus the thumb's width, and pointer input is turned back into a value along that
 * same length. Make builds the bar used by each test, and the constants below repeat its geometry,
 * so both must change together. Tests feed pointer positions straight to the event handlers; for
 * turned bars the drawn vertices show where the thumb ends up.
 */
#include "Engine/dev/gui/cTrackbar.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// The two ids differ so that a test can tell which handler's event came back.
constexpr int kDragEvent = 5200;
constexpr int kClickEvent = 5201;

// A track 1.0 x 0.1 with its top-left at (-0.5, 0.1) and a thumb 0.1 x 0.2: the thumb's centre
// runs from x = -0.45 to 0.45, a free length of 0.9, on the middle line y = 0.05.
constexpr float kLeftEnd = -0.45f;
constexpr float kFree = 0.9f;
constexpr float kMiddle = 0.05f;

class TrackbarTest : public ::testing::Test {
protected:
    // The track and thumb get separate textures so that a test can tell by pointer that each
    // window received its own.
    void Make(cTrackbar& bar)
    {
        m_trackTexture = m_gui.MakeTexture(4, 4, [](int, int) { return 0xFF808080u; });
        m_thumbTexture = m_gui.MakeTexture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
        bar.Init(2, 5, m_trackTexture, m_thumbTexture, {-0.5f, 0.1f}, {1.0f, 0.1f}, {0.1f, 0.2f});
        bar.SetDragOverEvent(kDragEvent);
        bar.SetClickEvent(kClickEvent);
    }

    // Reads the thumb's own geometry without rendering, unlike DrawnThumbCentre, which goes
    // through the batch and the device.
    static Vec2 ThumbCentre(cTrackbar& bar) { return bar.GetThumb()->GetCentre(); }

    // The centre of the thumb as the device drew it (world units).
    Vec2 DrawnThumbCentre(cTrackbar& bar)
    {
        m_gui.Device().ClearRecord();
        bar.Render();
        m_gui.DrawQueued();
        const std::vector<plat::RecordedDraw>& draws = m_gui.Device().Draws();
        EXPECT_EQ(draws.size(), 2u) << "the track, then the thumb";
        // ASSERT macros need a void function, so the count is checked softly above and this return
        // keeps the code below from reading a missing thumb draw.
        if (draws.size() < 2)
            return {};
        Vec2 sum;
        const std::vector<plat::Vertex>& v = draws.back().vertices;
        // The mean of the vertices is the quad's centre, whether it arrives as four corners or as
        // two triangles: the two corners a pair of triangles shares lie opposite each other about
        // the centre.
        for (const plat::Vertex& p : v) {
            sum.x += p.x;
            sum.y += p.y;
        }
        return {sum.x / static_cast<float>(v.size()), sum.y / static_cast<float>(v.size())};
    }

    GuiScope m_gui;
    ErrorLogCapture m_log;
    cTexture* m_trackTexture = nullptr;
    cTexture* m_thumbTexture = nullptr;
};

TEST_F(TrackbarTest, NewBarReportsHalfAndKeepsTheThumbAtTheTopLeft)
{
    cTrackbar bar;
    Make(bar);
    EXPECT_EQ(bar.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetPosition()->y, 0.1f);
    EXPECT_FLOAT_EQ(bar.GetSize()->x, 1.0f);
    EXPECT_EQ(bar.GetTrack()->GetTexture(), m_trackTexture);
    EXPECT_EQ(bar.GetThumb()->GetTexture(), m_thumbTexture);
}

TEST_F(TrackbarTest, SetValuePutsTheThumbThatFarAlongTheFreeLength)
{
    cTrackbar bar;
    Make(bar);
    for (float v : {0.25f, 0.0f, 1.0f, 0.6f}) {
        // For example, 0.25 puts the centre at -0.45 + 0.25 x 0.9 = -0.225.
        bar.SetValue(v);
        EXPECT_EQ(bar.GetValue(), v) << "kept exactly";
        EXPECT_NEAR(ThumbCentre(bar).x, kLeftEnd + v * kFree, 1e-6f) << v;
        EXPECT_NEAR(ThumbCentre(bar).y, kMiddle, 1e-6f) << v;
    }
    // SetValue stores the number unclamped; only the thumb's place is limited, here to x = 0.45.
    bar.SetValue(1.5f);
    EXPECT_EQ(bar.GetValue(), 1.5f);
    EXPECT_NEAR(ThumbCentre(bar).x, kLeftEnd + kFree, 1e-6f) << "the thumb stays on the track";
}

TEST_F(TrackbarTest, DraggingAndClickingFollowThePointerAndClampAtTheEnds)
{
    // The value is (pointer - left end) / free length, clamped to 0..1. Pointer 0.0 gives 0.45 /
    // 0.9 = 0.5, while 0.48 gives about 1.03 and is cut to 1. The same bar runs through all the
    // cases, so each result must depend on the pointer alone and not on the previous value.
    const struct {
        float pointerX;
        float value;
    } cases[] = {
        {kLeftEnd + 0.3f * kFree, 0.3f},
        {5.0f, 1.0f},
        {-5.0f, 0.0f},
        {0.48f, 1.0f}, // on the track but past the thumb's last place
        {-0.49f, 0.0f},
        {0.0f, 0.5f},
    };
    for (bool click : {false, true}) {
        cTrackbar bar;
        Make(bar);
        for (const auto& c : cases) {
            // A height of 0.3 lies above both the track and the thumb, and the handlers must still
            // follow x.
            const int event = click ? bar.GetClickEvent(c.pointerX, 0.3f) : bar.GetDragOverEvent(c.pointerX, 0.3f);
            EXPECT_EQ(event, click ? kClickEvent : kDragEvent);
            EXPECT_NEAR(bar.GetValue(), c.value, 1e-5f) << "pointer x " << c.pointerX;
            EXPECT_NEAR(ThumbCentre(bar).x, kLeftEnd + c.value * kFree, 1e-5f);
            EXPECT_FLOAT_EQ(ThumbCentre(bar).y, kMiddle) << "the pointer's height does not matter";
        }
    }
}

TEST_F(TrackbarTest, TurnedBarFollowsThePointerAlongItsLengthAndDrawsTheThumbThere)
{
    // At -2.5 radians the bar's right end points left on the screen, so code that compared only
    // the pointer's x would run the value backwards.
    for (float angle : {std::numbers::pi_v<float> / 2.0f, 0.6f, -2.5f}) {
        SCOPED_TRACE(angle);
        cTrackbar bar;
        Make(bar);
        bar.SetRotation(angle);
        EXPECT_FLOAT_EQ(bar.GetTrack()->GetRotation(), angle);
        EXPECT_FLOAT_EQ(bar.GetThumb()->GetRotation(), angle);

        // The point of value 0.8 on the unturned bar, turned about the bar's centre as drawn.
        float px = kLeftEnd + 0.8f * kFree;
        float py = kMiddle + 0.07f; // off the middle line: only the length counts
        // RotatePoint changes its arguments in place, so the pointer now lies where the turned bar
        // shows this point. The 0.07 is then at right angles to the bar's length and adds nothing
        // to the value.
        bar.RotatePoint(px, py, false);
        bar.GetDragOverEvent(px, py);
        EXPECT_NEAR(bar.GetValue(), 0.8f, 1e-4f);

        // The thumb is drawn where the pointer's projection on the turned middle line is.
        float mx = kLeftEnd + 0.8f * kFree;
        float my = kMiddle;
        bar.RotatePoint(mx, my, false);
        const Vec2 drawn = DrawnThumbCentre(bar);
        EXPECT_NEAR(drawn.x, mx, 1e-4f);
        EXPECT_NEAR(drawn.y, my, 1e-4f);

        // Past the turned ends: clamped.
        float fx = 3.0f;
        float fy = kMiddle;
        // The far point is turned with the bar, so it lies beyond the end along the bar's own
        // length rather than along screen x.
        bar.RotatePoint(fx, fy, false);
        bar.GetDragOverEvent(fx, fy);
        EXPECT_NEAR(bar.GetValue(), 1.0f, 1e-5f);

        // A value set while turned puts the thumb where that value is drawn.
        bar.SetValue(0.25f);
        float sx = kLeftEnd + 0.25f * kFree;
        float sy = kMiddle;
        bar.RotatePoint(sx, sy, false);
        const Vec2 set = DrawnThumbCentre(bar);
        EXPECT_NEAR(set.x, sx, 1e-4f);
        EXPECT_NEAR(set.y, sy, 1e-4f);
    }
}

TEST_F(TrackbarTest, MovingKeepsTheValueAndTheThumbOnTheTrack)
{
    cTrackbar bar;
    Make(bar);
    bar.SetValue(0.4f);
    // The thumb is placed again from the kept value: 0.0 + 0.05 + 0.4 x 0.9 = 0.41.
    bar.SetPosition({0.0f, -0.2f});
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetPosition()->x, 0.0f);
    EXPECT_NEAR(ThumbCentre(bar).x, 0.05f + 0.4f * kFree, 1e-6f);
    EXPECT_NEAR(ThumbCentre(bar).y, -0.25f, 1e-6f);

    bar.SetValue(-0.5f);
    bar.SetPosition({-0.5f, 0.1f});
    EXPECT_EQ(bar.GetValue(), 0.0f) << "a new position clamps the value";

    // Moved by an offset: every part moves once.
    bar.SetValue(0.5f);
    // With true the offset is added to the position, -0.5 + 0.1 = -0.4, and the track's own offset
    // stays 0; otherwise the track would be shifted twice.
    bar.SetOffset({0.1f, 0.2f}, true);
    EXPECT_FLOAT_EQ(bar.GetPosition()->x, -0.4f);
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetPosition()->x, -0.4f);
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetPosition()->y, 0.3f);
    EXPECT_NEAR(ThumbCentre(bar).x, 0.1f, 1e-6f);
    EXPECT_NEAR(ThumbCentre(bar).y, kMiddle + 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetOffset()->x, 0.0f);

    // Shifted by a drawing offset: the thumb is drawn with the track, and follows the pointer
    // where the track is drawn.
    bar.SetOffset({0.2f, 0.0f}, false);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetOffset()->x, 0.2f);
    // The track's left edge is now at -0.4, so the thumb's centre starts at -0.35. With the
    // drawing shift of 0.2 the pointer is at 0.525, which must read as 0.75.
    bar.GetDragOverEvent(0.2f + (-0.35f + 0.75f * kFree), 0.0f);
    EXPECT_NEAR(bar.GetValue(), 0.75f, 1e-5f);
    // The track is drawn from x = -0.2 to 0.8. Point 0.75 is inside only with the shift, and -0.35
    // below would be inside only without it.
    EXPECT_TRUE(bar.IsMouseOver(0.2f + 0.55f, 0.25f)) << "the track's test, offset included";
    EXPECT_FALSE(bar.IsMouseOver(-0.35f, 0.25f));
}

TEST_F(TrackbarTest, AClearedHitRectangleGivesTheWholeTrackBack)
{
    cTrackbar bar;
    Make(bar);
    // The track covers x -0.5 .. 0.5, y 0.1 .. 0.0.
    bar.SetHitRect({-0.5f, 0.1f, -0.4f, 0.0f}, false);
    EXPECT_FALSE(bar.IsMouseOver(0.2f, 0.05f));
    EXPECT_TRUE(bar.IsMouseOver(-0.45f, 0.05f));
    bar.ClearHitRect();
    EXPECT_TRUE(bar.IsMouseOver(0.2f, 0.05f));
}

TEST_F(TrackbarTest, ResizingScalesTheThumbAndKeepsItOnTheMiddleLine)
{
    cTrackbar bar;
    Make(bar);
    bar.SetValue(0.5f);
    // Both sides double, so the thumb becomes 0.2 x 0.4 and the free length 2.0 - 0.2 = 1.8. Value
    // 0.5 puts the centre at -0.4 + 0.9 = 0.5, and pointer 0.05 below gives 0.45 / 1.8 = 0.25.
    bar.SetSize({2.0f, 0.2f});
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetSize()->x, 2.0f);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetSize()->x, 0.2f);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetSize()->y, 0.4f);
    EXPECT_NEAR(ThumbCentre(bar).x, 0.5f, 1e-6f);
    EXPECT_NEAR(ThumbCentre(bar).y, 0.0f, 1e-6f);
    bar.GetDragOverEvent(-0.5f + 0.1f + 0.25f * 1.8f, 0.0f);
    EXPECT_NEAR(bar.GetValue(), 0.25f, 1e-5f);
}

TEST_F(TrackbarTest, AppearanceGoesToBothWindowsAndStateIsRestored)
{
    cTrackbar bar;
    Make(bar);
    bar.SetAlpha(0.5f);
    bar.SetColour(255, 0, 0);
    // The multiplier combines with the alpha, 0.5 x 0.5 = 0.25, and the key 3 lets it be removed
    // later without touching the alpha itself.
    bar.AddAlphaMultiplier(0.5f, 3);
    bar.SetBlendMode(true, true, false, false);
    for (cWindow* w : {bar.GetTrack(), bar.GetThumb()}) {
        EXPECT_FLOAT_EQ(w->GetEffectiveAlpha(), 0.25f);
        EXPECT_FLOAT_EQ(w->GetColour().x, 1.0f);
        EXPECT_FLOAT_EQ(w->GetColour().y, 0.0f);
        EXPECT_EQ(w->GetRecord().addressMode, 1);
        EXPECT_EQ(w->GetRecord().destBlend, 2);
    }
    bar.RemoveAlphaMultiplier(3);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetEffectiveAlpha(), 0.5f);

    // No value has been set yet, so the thumb is saved at the track's corner. Restoring must bring
    // back that place rather than work one out from the value.
    bar.SaveState();
    bar.SetValue(0.9f);
    bar.SetPosition({0.2f, 0.2f});
    bar.SetAlpha(1.0f);
    bar.RestoreState();
    EXPECT_FLOAT_EQ(bar.GetPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(bar.GetTrack()->GetPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetPosition()->x, -0.5f) << "the thumb where it was saved";
    EXPECT_FLOAT_EQ(bar.GetThumb()->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(bar.GetAlpha(), 0.5f);
}

} // namespace
