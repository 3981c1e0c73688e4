/*
 * Queues sprite records in the engine, draws them as one batch on a recording device and checks
 * the resulting vertices, draw calls and device states. The engine has to reserve room before it
 * takes records, and it keeps pointers to them, so a record and whatever it points to must live
 * until the batch is drawn. Neighbouring records with matching states become one run and one draw
 * call, while a text record interrupts the runs and draws itself. The fixture's draw helper clears
 * the device record first and the queue afterwards, so each check sees a single batch.
 */
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/iTextDrawer.h"
#include "support/ErrorLogCapture.h"
#include "support/RecordingDeviceScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the device's draw count when it is asked to draw.
class ProbeText : public iTextDrawer {
public:
    explicit ProbeText(const plat::RecordingGfxDevice& device) : m_device(device) {}
    // An entry of 1 means that one device draw had been made before the text's turn came.
    void Draw() override { drawnAfter.push_back(m_device.Draws().size()); }
    std::vector<size_t> drawnAfter;

private:
    const plat::RecordingGfxDevice& m_device;
};

class SpriteEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reservation must come before the first Queue call, since an engine without one drops
        // what it is given.
        m_engine = resourceManager::Instance().CreateSpriteRenderEngine();
        m_engine->Reserve(cSpriteRenderEngine::kInitialQuads);
        for (int i = 0; i < 2; ++i) {
            m_textures[i] = resourceManager::Instance().CreateTexture();
            m_textures[i]->Create(16, 16, plat::PixelFormat::A8R8G8B8);
        }
    }
    // By default a square of 0.2 about the origin. World y points up, so top is the larger value.
    // Everything not set here keeps the record's own defaults, which tests then change one at a
    // time.
    cSpriteQuad Quad(cTexture* texture, float left = -0.1f, float top = 0.1f, float right = 0.1f,
                     float bottom = -0.1f)
    {
        cSpriteQuad q;
        q.texture = texture;
        q.left = left;
        q.top = top;
        q.right = right;
        q.bottom = bottom;
        return q;
    }
    // Clearing the queue lets go of the record pointers, so a test may queue new records for a
    // second batch. The runs stay readable, and tests call GetRunCount and GetRun after this.
    void Draw()
    {
        m_scope.Device().ClearRecord();
        m_engine->DrawBatch(plat::Vec3{}, m_camera);
        m_engine->ClearQueue();
        m_engine->ResetStateCache();
    }
    // Keeps the calls whose text begins with one of the two names and drops those that set states.
    // "SetVertices 12" gives the number of vertices, and "DrawTriangles 12 2" the first vertex and
    // the number of triangles.
    std::vector<std::string> DrawCalls()
    {
        std::vector<std::string> out;
        for (const std::string& c : m_scope.Device().Calls())
            if (c.rfind("Draw", 0) == 0 || c.rfind("SetVertices", 0) == 0)
                out.push_back(c);
        return out;
    }

    RecordingDeviceScope m_scope;
    ErrorLogCapture m_log;
    cSpriteRenderEngine* m_engine = nullptr;
    cTexture* m_textures[2] = {};
    // Looks from the origin along +z with y up, which makes the view matrix the identity. What the
    // tests see of position and depth therefore comes from the engine.
    plat::Matrix m_camera = plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
};

// The filter is not among the states that end a run, so the second record is drawn with the first
// one's. Two quads of six vertices give 12 vertices and 4 triangles in one call.
TEST_F(SpriteEngineTest, RecordsWithTheSameStatesButAnotherFilterShareOneRunWithTheFirstFilter)
{
    cSpriteQuad a = Quad(m_textures[0]);
    a.filter = 2;
    cSpriteQuad b = Quad(m_textures[0], 0.2f, 0.1f, 0.3f, -0.1f);
    b.filter = 1;
    m_engine->Queue(&a);
    m_engine->Queue(&b);
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"SetVertices 12", "DrawTriangles 0 4"}));
    ASSERT_EQ(m_scope.Device().Draws().size(), 1u);
    const plat::DrawState& s = m_scope.Device().Draws()[0].state;
    EXPECT_EQ(s.filter, plat::TextureFilter::Linear);
    EXPECT_EQ(s.texture, m_textures[0]->GetD3DTexture());
    EXPECT_EQ(s.colourOp, plat::TextureOp::Modulate);
    EXPECT_EQ(s.alphaRef, 1) << "the fixed states the records do not choose stay";
}

TEST_F(SpriteEngineTest, RunsBreakOnTextureBlendAndAddressChanges)
{
    // The quads fall into the groups 0-1, 2, 3-4 and 5. A quad takes six vertices and two
    // triangles, so the runs start at vertices 0, 12, 18 and 30.
    std::vector<cSpriteQuad> quads(6, Quad(m_textures[0]));
    quads[2].texture = m_textures[1];
    quads[3].texture = m_textures[1];
    quads[3].destBlend = 2; // additive
    quads[4].texture = m_textures[1];
    quads[4].destBlend = 2;
    quads[5].texture = m_textures[1];
    quads[5].destBlend = 2;
    quads[5].addressMode = 1;
    for (const cSpriteQuad& q : quads)
        m_engine->Queue(&q);
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"SetVertices 36", "DrawTriangles 0 4", "DrawTriangles 12 2",
                                                     "DrawTriangles 18 4", "DrawTriangles 30 2"}));
    const auto& draws = m_scope.Device().Draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].state.destBlend, plat::BlendFactor::One);
    EXPECT_EQ(draws[3].state.address, plat::TextureAddress::Wrap);
    EXPECT_EQ(m_engine->GetRunCount(), 4);
}

// The two quads have equal states and would share a run, but the text must appear between them.
TEST_F(SpriteEngineTest, TextRecordSplitsRunsAndDrawsInItsPlace)
{
    ProbeText text(m_scope.Device());
    cSpriteQuad a = Quad(m_textures[0]);
    cSpriteQuad label;
    label.textComponent = &text;
    cSpriteQuad b = Quad(m_textures[0]);
    m_engine->Queue(&a);
    m_engine->Queue(&label);
    m_engine->Queue(&b);
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"SetVertices 12", "DrawTriangles 0 2", "DrawTriangles 6 2"}));
    EXPECT_EQ(text.drawnAfter, std::vector<size_t>{1}) << "between the two quads";
    ASSERT_EQ(m_engine->GetRunCount(), 3);
    // The text has a run of its own without any vertices, which is why the second quad still
    // starts at vertex 6.
    EXPECT_EQ(m_engine->GetRun(1).count, 0);
    // A text drawer may leave other states on the device, so the engine cannot assume that its
    // texture is still bound.
    EXPECT_EQ(m_scope.Device().Draws()[1].state.texture, m_textures[0]->GetD3DTexture()) << "bound again";
}

// The shared null texture and a null pointer both switch texturing off, yet they do not join into
// one run: three records give three draws.
TEST_F(SpriteEngineTest, NullTextureQuadShowsItsVertexColourOnly)
{
    cSpriteQuad flat = Quad(&GetNullTexture());
    flat.colour = 0x80FF0000u;
    cSpriteQuad none = Quad(nullptr);
    cSpriteQuad textured = Quad(m_textures[1]);
    // Queued first so that the linear filter is already on the device when the flat quad is drawn.
    textured.filter = 2;
    m_engine->Queue(&textured);
    m_engine->Queue(&flat);
    m_engine->Queue(&none);
    Draw();
    const auto& draws = m_scope.Device().Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].state.colourOp, plat::TextureOp::Disable);
    EXPECT_EQ(draws[1].vertices[0].colour, 0x80FF0000u);
    EXPECT_EQ(draws[2].state.colourOp, plat::TextureOp::Disable);
    EXPECT_EQ(draws[1].state.filter, plat::TextureFilter::Linear) << "a flat quad leaves the sampler alone";
}

TEST_F(SpriteEngineTest, GrowingPastTheReservationKeepsEveryRecord)
{
    std::vector<cSpriteQuad> quads(cSpriteRenderEngine::kInitialQuads + 100, Quad(m_textures[0]));
    for (size_t i = 0; i < quads.size(); ++i) {
        // Marks the record with its position, so that the vertices show whether the order survived
        // the growth.
        quads[i].left = static_cast<float>(i);
        m_engine->Queue(&quads[i]);
        // Growth happens as soon as the last reserved place is taken, not when the next record
        // arrives: one short of the reservation the capacity is unchanged, and at exactly that
        // number it has gone up by kGrowth.
        if (i + 1 == cSpriteRenderEngine::kInitialQuads - 1) {
            EXPECT_EQ(m_engine->GetCapacity(), cSpriteRenderEngine::kInitialQuads);
        }
        if (i + 1 == cSpriteRenderEngine::kInitialQuads) {
            EXPECT_EQ(m_engine->GetCapacity(), cSpriteRenderEngine::kInitialQuads + cSpriteRenderEngine::kGrowth);
        }
    }
    ASSERT_EQ(m_engine->GetQueuedCount(), static_cast<int>(quads.size()));
    // Comparing addresses shows that the queue holds the caller's own records and not copies.
    for (size_t i = 0; i < quads.size(); ++i)
        ASSERT_EQ(m_engine->GetQueued(static_cast<int>(i)), &quads[i]);
    Draw();
    ASSERT_EQ(m_scope.Device().Draws().size(), 1u);
    const auto& v = m_scope.Device().Draws()[0].vertices;
    ASSERT_EQ(v.size(), quads.size() * 6);
    EXPECT_FLOAT_EQ(v.back().x, 0.1f) << "the last record's right edge";
    // Six from the end is the last quad's first vertex, which lies on its left edge and so carries
    // the last position number.
    EXPECT_FLOAT_EQ(v[v.size() - 6].x, static_cast<float>(quads.size() - 1));

    // Before any reservation nothing can be queued; a bad size changes nothing.
    cSpriteRenderEngine* fresh = resourceManager::Instance().CreateSpriteRenderEngine();
    EXPECT_FALSE(fresh->HasVertexBuffer());
    // Without capacity the record is dropped. This call and the bad reservation after it leave one
    // error line between them.
    fresh->Queue(&quads[0]);
    EXPECT_EQ(fresh->GetQueuedCount(), 0);
    fresh->Reserve(0);
    EXPECT_EQ(m_log.ErrorsFrom("cSpriteRenderEngine"), 1);
    EXPECT_EQ(fresh->GetCapacity(), 0);
}

TEST_F(SpriteEngineTest, VerticesFollowTheCornerOrderAndTheLayerTransform)
{
    cSpriteQuad q = Quad(m_textures[0], -0.2f, 0.3f, 0.4f, -0.1f);
    q.z = 0.25f;
    q.colour = 0xFF112233u;
    q.layer = 5;
    cSpriteQuad outside = q;
    // Both ends of the layer range count as inside, so 5 is moved and 6 is the first layer left
    // alone.
    outside.layer = 6;
    m_engine->SetLayerTransform(4, 5, 2.0f, {0.1f, 0.0f});
    m_engine->Queue(&q);
    m_engine->Queue(&outside);
    Draw();
    const auto& v = m_scope.Device().Draws().at(0).vertices;
    // Both quads are in the first draw, so differing layers do not end a run.
    ASSERT_EQ(v.size(), 12u);
    // Corners 0, 1, 2, 2, 1, 3 = (left, bottom), (left, top), (right, bottom), ..., (right, top).
    const float xs[6] = {-0.2f, -0.2f, 0.4f, 0.4f, -0.2f, 0.4f};
    const float ys[6] = {-0.1f, 0.3f, -0.1f, -0.1f, 0.3f, 0.3f};
    const float us[6] = {0, 0, 1, 1, 0, 1};
    // v runs down the picture while y runs up, so the bottom corners have v = 1.
    const float vs[6] = {1, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Inside the layer range: twice as deep and 0.1 to the right.
        EXPECT_FLOAT_EQ(v[i].x, xs[i] + 0.1f);
        EXPECT_FLOAT_EQ(v[i].y, ys[i]);
        // The factor applies to the base depth alone: 1 * 2 + 0.25 = 2.25. Scaling the quad's own
        // z as well would give 2.5. The x and y values are only shifted, not scaled.
        EXPECT_FLOAT_EQ(v[i].z, 2.25f);
        EXPECT_EQ(v[i].u, us[i]);
        EXPECT_EQ(v[i].v, vs[i]);
        EXPECT_EQ(v[i].colour, 0xFF112233u);
        // Outside it: at depth 1 as placed.
        EXPECT_FLOAT_EQ(v[6 + i].x, xs[i]);
        EXPECT_FLOAT_EQ(v[6 + i].z, 1.25f);
    }
}

TEST_F(SpriteEngineTest, RotationsTurnAboutTheCentreOrThePivot)
{
    const plat::Matrix quarter = plat::MatrixRotationZ(1.5707964f);
    cSpriteQuad own = Quad(m_textures[0], 0.0f, 0.2f, 0.4f, 0.0f); // centre (0.2, 0.1)
    own.ownRotation = &quarter;
    // The record stores the address of the pivot, as it does for matrices and corners, so these
    // locals must last until the draw.
    const plat::Vec3 pivot{1.0f, 0.0f, 0.0f};
    cSpriteQuad turned = Quad(m_textures[0], 0.0f, 0.2f, 0.4f, 0.0f);
    turned.pivotRotation = &quarter;
    turned.pivot = &pivot;
    turned.orbitOnly = false;
    // Differs from the record before it only in orbitOnly: the quad travels round the pivot but
    // keeps its own orientation.
    cSpriteQuad orbit = turned;
    orbit.orbitOnly = true;
    // In the engine's corner order: left bottom, left top, right bottom, right top. Only the first
    // has a z of its own.
    const plat::Vec3 c0{0.0f, 0.0f, 0.5f}, c1{0.0f, 1.0f, 0.0f}, c2{1.0f, 0.0f, 0.0f}, c3{1.0f, 1.0f, 0.0f};
    cSpriteQuad cornered = Quad(m_textures[0]);
    cornered.corners[0] = &c0;
    cornered.corners[1] = &c1;
    cornered.corners[2] = &c2;
    cornered.corners[3] = &c3;
    for (const cSpriteQuad* q : {&own, &turned, &orbit, &cornered})
        m_engine->Queue(q);
    Draw();
    const auto& v = m_scope.Device().Draws().at(0).vertices;
    // Quad n begins at vertex 6 * n with corner 0, and vertex 6 * n + 5 is corner 3.
    auto expectAt = [&](size_t i, float x, float y, float z) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, x, 1e-5f);
        EXPECT_NEAR(v[i].y, y, 1e-5f);
        EXPECT_NEAR(v[i].z, z, 1e-5f);
    };
    // Corner 0 (0, 0) turned a quarter about (0.2, 0.1) (row vectors: (x, y) -> (-y, x)).
    expectAt(0, 0.3f, -0.1f, 1.0f);
    // The whole quad turned about (1, 0): corner 0 (0, 0) goes to (1, -1).
    expectAt(6, 1.0f, -1.0f, 1.0f);
    // Only the centre (0.2, 0.1) goes round (1, 0) to (0.9, -0.8): a shift of (0.7, -0.9).
    expectAt(12, 0.7f, -0.9f, 1.0f);
    // Corner 3 at (0.4, 0.2) gets the same shift of (0.7, -0.9), which shows that the quad moved
    // without turning.
    expectAt(12 + 5, 1.1f, -0.7f, 1.0f);
    // Explicit corners bring their own depth.
    expectAt(18, 0.0f, 0.0f, 1.5f);
    expectAt(18 + 5, 1.0f, 1.0f, 1.0f);
}

TEST_F(SpriteEngineTest, PixelPlacedQuadLandsOnPixelEdges)
{
    // A quad from pixelToWorld(100, 50) to pixelToWorld(132, 66) covers pixels 100..131 x 50..65:
    // through the projection its corners sit half a pixel before those pixels' edges.
    const Vec2 tl = pixelToWorld(100, 50);
    const Vec2 br = pixelToWorld(132, 66);
    cSpriteQuad q = Quad(m_textures[0], tl.x, tl.y, br.x, br.y);
    m_engine->Queue(&q);
    Draw();
    // A field of view of 60 degrees at 4:3. The quad lies at depth 1, between the near plane at
    // 0.5 and the far plane at 2.
    const plat::Matrix projection = [] {
        plat::Matrix p = plat::MatrixPerspectiveFovLH(1.0471976f, 1024.0f / 768.0f, 0.5f, 2.0f);
        return p;
    }();
    const auto& v = m_scope.Device().Draws().at(0).vertices;
    // Vertex 1 is the top left corner and vertex 2 the bottom right one.
    const plat::Vec3 a = plat::Vec3TransformCoord(plat::Vec3{v[1].x, v[1].y, v[1].z}, m_camera * projection);
    const plat::Vec3 b = plat::Vec3TransformCoord(plat::Vec3{v[2].x, v[2].y, v[2].z}, m_camera * projection);
    // Direct3D screen coordinates: pixel centres on whole numbers.
    EXPECT_NEAR((a.x + 1.0f) * 512.0f, 99.5f, 1e-3f);
    // 512 and 384 are half the screen's width and height. Projected y points up and screen y down,
    // hence the subtraction. Pixel 50 is centred on 50, so its upper edge lies at 49.5.
    EXPECT_NEAR((1.0f - a.y) * 384.0f, 49.5f, 1e-3f);
    EXPECT_NEAR((b.x + 1.0f) * 512.0f, 131.5f, 1e-3f);
    EXPECT_NEAR((1.0f - b.y) * 384.0f, 65.5f, 1e-3f);
}

// Releasing is not final: after a new reservation the same engine takes records and draws again.
TEST_F(SpriteEngineTest, WithoutItsVertexBufferTheEngineDrawsNothingAndSaysSo)
{
    cSpriteQuad q = Quad(m_textures[0]);
    m_engine->Release();
    EXPECT_FALSE(m_engine->HasVertexBuffer());
    m_engine->Queue(&q);
    Draw();
    EXPECT_TRUE(m_scope.Device().Draws().empty());
    EXPECT_EQ(m_log.ErrorsFrom("cSpriteRenderEngine"), 1);
    m_engine->Reserve(16);
    m_engine->Queue(&q);
    Draw();
    EXPECT_EQ(m_scope.Device().Draws().size(), 1u);
}

// Only draws whose every pixel comes out with alpha 1 in normal blending go without blending
// and the alpha test; whatever else the states are stays as the device had it.
TEST_F(SpriteEngineTest, UnfadedOpaqueRunsInNormalBlendingDrawWithoutBlending)
{
    cTexture* opaque = resourceManager::Instance().CreateTexture();
    ASSERT_TRUE(opaque->Create(16, 16, plat::PixelFormat::A8R8G8B8));
    // Alpha comes first in Fill, so this makes the whole picture opaque. The fixture's textures
    // are created without being filled and count as having alpha.
    opaque->Fill(255, 1, 2, 3);
    cTexture* clear = m_textures[0];
    // A single thing differs from the plain opaque case in each blended row: the colour's alpha
    // (0xFE is already enough), the picture or the blend factors.
    struct Case {
        const char* what;
        cTexture* texture;
        uint32_t colour;
        int srcBlend;
        int destBlend;
        bool blended;
    } cases[] = {
        {"opaque picture, unfaded", opaque, 0xFFFFFFFFu, 5, 6, false},
        {"no picture, unfaded", nullptr, 0xFF204060u, 5, 6, false},
        {"opaque picture, faded", opaque, 0xFEFFFFFFu, 5, 6, true},
        {"picture with alpha", clear, 0xFFFFFFFFu, 5, 6, true},
        {"additive", opaque, 0xFFFFFFFFu, 5, 2, true},
        {"screen", opaque, 0xFFFFFFFFu, 10, 2, true},
        {"multiply", opaque, 0xFFFFFFFFu, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSpriteQuad q = Quad(c.texture);
        q.colour = c.colour;
        q.srcBlend = c.srcBlend;
        q.destBlend = c.destBlend;
        m_engine->Queue(&q);
        Draw();
        const auto& draws = m_scope.Device().Draws();
        ASSERT_EQ(draws.size(), 1u);
        // The state stored with the draw is the one in force at that moment, while GetDrawState
        // below tells what the device is left with.
        EXPECT_EQ(draws[0].state.blend, c.blended);
        EXPECT_EQ(draws[0].state.alphaRef, c.blended ? 1 : 0);
        EXPECT_TRUE(m_scope.Device().GetDrawState().blend) << "the device's states come back after the batch";
        EXPECT_EQ(m_scope.Device().GetDrawState().alphaRef, 1);
    }

    // One faded record makes its whole run blended; a text drawer finds the fixed states.
    cSpriteQuad a = Quad(opaque);
    cSpriteQuad b = Quad(opaque, 0.2f, 0.1f, 0.3f, -0.1f);
    b.colour = 0x80FFFFFFu;
    cSpriteQuad c = Quad(opaque);
    bool blendDuringText = false;
    struct StateProbe : iTextDrawer {
        const plat::RecordingGfxDevice* device = nullptr;
        bool* blend = nullptr;
        void Draw() override { *blend = device->GetDrawState().blend; }
    } text;
    text.device = &m_scope.Device();
    text.blend = &blendDuringText;
    cSpriteQuad t;
    t.textComponent = &text;
    m_engine->Queue(&a);
    m_engine->Queue(&b);
    m_engine->Queue(&c);
    m_engine->Queue(&t);
    Draw();
    const auto& draws = m_scope.Device().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].state.blend);
    // Here the text follows a run drawn without blending, so the engine must restore the states
    // before calling it and not only at the end of the batch. The probe overwrites its flag on
    // each call, so the value checked comes from this second batch.
    cSpriteQuad d = Quad(opaque);
    m_engine->Queue(&d);
    m_engine->Queue(&t);
    Draw();
    ASSERT_EQ(m_scope.Device().Draws().size(), 1u);
    EXPECT_FALSE(m_scope.Device().Draws()[0].state.blend);
    EXPECT_TRUE(blendDuringText);
}

} // namespace
