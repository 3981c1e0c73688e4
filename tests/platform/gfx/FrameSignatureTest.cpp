/*
 * Checks that a frame signature tells whether drawing a frame again would change what the back
 * buffer already shows. Scene issues the same commands either for real, followed by a present, or
 * with draws discarded just to obtain a signature, and BackBufferShows compares that signature
 * with the presented frame. Each test changes something between the two runs and expects the
 * answer to follow. The checks run on a RecordingGfxDevice, which also lets them count draws and
 * make presents fail.
 */
#include "platform/gfx/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int kW = 16;
constexpr int kH = 8;

// A small scene as the game draws one: an off-screen target cleared and drawn into (a picture
// and a fading quad), copied onto the back buffer; the picture, the vertices, the state and
// the clear colour can be changed between frames.
struct Scene {
    plat::RecordingGfxDevice device {Params()};
    plat::TextureId picture = 0;
    plat::RenderTargetId offscreen = 0;
    // Two quads of six vertices: 0 to 5 are drawn with the picture, 6 to 11 without it.
    std::vector<plat::Vertex> vertices = std::vector<plat::Vertex>(12);
    plat::DrawState state;
    uint32_t clearColour = 0xFF000000u;
    bool viaOffscreen = true;
    bool clearFirst = true;
    // Runs inside the frame, after the quads: a second picture drawn from a render target.
    std::function<void()> extra;

    static plat::PresentParams Params()
    {
        plat::PresentParams p;
        p.backBufferWidth = kW;
        p.backBufferHeight = kH;
        return p;
    }

    Scene()
    {
        picture = device.CreateTexture(4, 4, plat::PixelFormat::A8R8G8B8);
        offscreen = device.CreateRenderTarget(kW, kH, plat::PixelFormat::A8R8G8B8);
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = plat::Vertex {static_cast<float>(i), 1.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 1.0f};
        state.texture = picture;
    }

    // The one list of commands behind both the signed and the drawn frame. They must stay
    // identical, or an unchanged scene would no longer count as shown.
    void Commands()
    {
        const plat::RenderTargetId back = device.GetBackBuffer();
        if (viaOffscreen)
            device.SetRenderTarget(offscreen);
        if (clearFirst)
            device.Clear(clearColour);
        device.SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        device.SetDrawState(state);
        device.DrawTriangles(0, 2);
        // A copy, so that dropping the texture for the second quad does not alter the scene's own
        // state for the next frame.
        plat::DrawState flat = state;
        flat.texture = 0;
        device.SetDrawState(flat);
        device.DrawTriangles(6, 2);
        if (extra)
            extra();
        if (viaOffscreen) {
            device.StretchRect(offscreen, nullptr, back, nullptr, plat::TextureFilter::Linear);
            // Leaves the back buffer as the target again, so the next frame starts from where this
            // one did.
            device.SetRenderTarget(back);
        }
    }

    // Signed without a pixel drawn, as the game asks before it draws.
    plat::FrameSignature::Result Sign()
    {
        // Discarding is on only around the signing; left on, the next DrawAndPresent would draw
        // nothing.
        device.SetDrawsDiscarded(true);
        device.BeginSignature();
        Commands();
        const plat::FrameSignature::Result result = device.EndSignature();
        device.SetDrawsDiscarded(false);
        return result;
    }

    void DrawAndPresent()
    {
        device.BeginSignature();
        Commands();
        // The result is not needed here: the device itself keeps the signature of the frame and
        // ties it to the present that follows.
        device.EndSignature();
        device.Present();
    }

    // Drawn and presented once, then signed again after the change.
    bool ShownAfter(const std::function<void(Scene&)>& change)
    {
        // The change must come after the present and before the signing, so that it is the only
        // difference between the two frames.
        DrawAndPresent();
        change(*this);
        return device.BackBufferShows(Sign());
    }
};

TEST(FrameSignature, AFrameThatDrawsWhatWasLastPresentedIsAlreadyShown)
{
    Scene scene;
    EXPECT_FALSE(scene.device.BackBufferShows(scene.Sign())) << "nothing presented yet";
    EXPECT_TRUE(scene.ShownAfter([](Scene&) {}));
    // The number of recorded draws must stay the same across a signing, which proves that the
    // discarded commands were not carried out as draws.
    const int draws = static_cast<int>(scene.device.Draws().size());
    EXPECT_TRUE(scene.device.BackBufferShows(scene.Sign())) << "signing draws nothing and keeps the picture";
    EXPECT_EQ(static_cast<int>(scene.device.Draws().size()), draws);

    Scene direct;
    direct.viaOffscreen = false;
    EXPECT_TRUE(direct.ShownAfter([](Scene&) {})) << "drawn straight into the back buffer";
}

// Each case makes one change after a presented frame and expects that frame to count as no longer
// shown. Some change the commands or their data, others the device or the back buffer behind the
// scene's back. A signature that missed one of them would leave an outdated picture on the screen.
TEST(FrameSignature, EveryChangeThatCanAlterAPixelIsSeen)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const uint32_t texel = 0xFF00FF00u;
    const Case cases[] = {
        {"a vertex moved", [](Scene& s) { s.vertices[3].x += 0.25f; }},
        {"a vertex of the second quad faded", [](Scene& s) { s.vertices[8].colour = 0x80FFFFFFu; }},
        {"texture coordinates", [](Scene& s) { s.vertices[0].u = 0.5f; }},
        {"the blend factors", [](Scene& s) { s.state.destBlend = plat::BlendFactor::One; }},
        {"the filter", [](Scene& s) { s.state.filter = plat::TextureFilter::Point; }},
        {"the alpha test", [](Scene& s) { s.state.alphaRef = 0; }},
        {"another picture",
         [](Scene& s) { s.state.texture = s.device.CreateTexture(4, 4, plat::PixelFormat::A8R8G8B8); }},
        {"the picture uploaded again (a video's next frame)",
         [texel](Scene& s) {
             // Only one texel is replaced and the texture id stays the same, so the contents have
             // to count and not just the id.
             s.device.UpdateTexture(s.picture, {0, 0, 1, 1}, &texel, 4, plat::PixelLayout::BGRA);
         }},
        {"the clear colour", [](Scene& s) { s.clearColour = 0xFF102030u; }},
        {"a draw clip",
         [](Scene& s) {
             // Static, so the rectangle outlives the lambda and is still there when the frame is
             // signed.
             static const plat::Rect clip {0, 0, 2, 2};
             s.device.SetDrawClip(&clip);
         }},
        {"a transform",
         [](Scene& s) { s.device.SetTransform(plat::TransformType::View, plat::MatrixTranslation(0, 1, 0)); }},
        {"the back buffer drawn on since the present (the loading screen)",
         [](Scene& s) { s.device.ColorFill(s.device.GetBackBuffer(), nullptr, 0xFF000000u); }},
        {"the back buffer reset to a new size",
         [](Scene& s) {
             // Strict resets are what make the same Reset fail in the next case, where this call
             // is left out. Success and failure must both make the presented frame count as lost.
             s.device.SetStrictResets(false);
             ASSERT_TRUE(s.device.Reset(Scene::Params()));
         }},
        {"a reset that failed", [](Scene& s) { EXPECT_FALSE(s.device.Reset(Scene::Params())); }},
        {"the window exposed", [](Scene& s) { s.device.ForgetPresentedFrame(); }},
        {"a frame that does not clear first keeps what was below", [](Scene& s) { s.clearFirst = false; }},
        {"a call of the frame that failed",
         [](Scene& s) { s.extra = [&s] { s.device.StretchRect(s.offscreen, nullptr, s.offscreen, nullptr, {}); }; }},
    };
    for (const Case& c : cases) {
        // A new scene for every case keeps one change from hiding the effect of another.
        Scene scene;
        EXPECT_FALSE(scene.ShownAfter(c.change)) << c.what;
    }
}

TEST(FrameSignature, APictureFromARenderTargetIsUnchangedOnlyWhileTheTargetIs)
{
    Scene scene;
    // This target is not drawn into by the frame itself; the frame only uses its texture, so its
    // contents can change without any change in the commands.
    const plat::RenderTargetId kept = scene.device.CreateRenderTarget(4, 4, plat::PixelFormat::A8R8G8B8);
    const plat::TextureId keptPicture = scene.device.GetRenderTargetTexture(kept);
    scene.extra = [&] {
        plat::DrawState s;
        s.texture = keptPicture;
        scene.device.SetDrawState(s);
        scene.device.DrawTriangles(0, 2);
    };
    EXPECT_TRUE(scene.ShownAfter([](Scene&) {}));
    EXPECT_FALSE(scene.ShownAfter([&](Scene& s) { s.device.ColorFill(kept, nullptr, 0xFFFF0000u); }))
        << "the target filled again";
    // ShownAfter draws and presents again first, so the filled target is now part of the presented
    // frame and counts as unchanged.
    EXPECT_TRUE(scene.ShownAfter([](Scene&) {}));

    // Drawn into every frame without a clear: each frame adds to what the last one left.
    const plat::RenderTargetId trail = scene.device.CreateRenderTarget(4, 4, plat::PixelFormat::A8R8G8B8);
    scene.extra = [&] {
        scene.device.SetRenderTarget(trail);
        scene.device.DrawTriangles(0, 2);
        // Goes back to the scene's own target, because the draw below belongs there and Commands
        // copies it to the back buffer afterwards.
        scene.device.SetRenderTarget(scene.offscreen);
        plat::DrawState s;
        s.texture = scene.device.GetRenderTargetTexture(trail);
        scene.device.SetDrawState(s);
        scene.device.DrawTriangles(0, 2);
    };
    EXPECT_FALSE(scene.ShownAfter([](Scene&) {}));
    // Asked twice, because a picture that keeps building up must not settle into being shown after
    // another frame.
    EXPECT_FALSE(scene.ShownAfter([](Scene&) {}));
}

TEST(FrameSignature, APresentThatFailedShowsNothing)
{
    Scene scene;
    // Just the next present fails; the second round below then presents normally and is
    // recognised.
    scene.device.SimulatePresentFailures(1);
    EXPECT_FALSE(scene.ShownAfter([](Scene&) {}));
    EXPECT_TRUE(scene.ShownAfter([](Scene&) {}));
}

} // namespace
