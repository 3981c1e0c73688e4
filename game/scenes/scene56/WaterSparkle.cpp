/*
 * Animates glints on water from tables of wave settings built at compile time, a hand-set first
 * row followed by rows drawn from a seeded sequence. A glint is used in a fixed order: Fill copies
 * its row, Create makes its two windows, Place puts them at rest, and Update then sets the glow's
 * size, centre, angle and alpha from the time alone. The master window carries a second alpha that
 * callbacks fade and Update multiplies in. Forget drops the window pointers, after which Update
 * returns early.
 */
#include "game/scenes/scene56/WaterSparkle.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Row = WaterSparkle::sRow;

// The glints the art placed first; the others are spread over the same water by a fixed
// sequence, inside the ranges every row keeps.
constexpr Row kBowlFirst = {920, 36, 24.9f, 0.93f, 1.51f, 0.51f, 1.17f, 0.36f, 1.58f,
                            0.34f, 0.89f, 1.1f, 26.05f, 2.36f, 2.2f, 0.0f, 0.6f};
constexpr Row kBottomFirst = {238, 596, 77.7f, 0.77f, 0.61f, 0.46f, 1.15f, 0.65f, 0.02f,
                              0.98f, 1.52f, 1.38f, 20.35f, 3.1f, 1.14f, 0.0f, 0.55f};

struct sArea {
    float left, top, right, bottom;
};

class Sequence {
public:
    constexpr explicit Sequence(std::uint32_t seed) : m_state(seed) {}
    // A value in [low, high], rounded to hundredths as the art's tables are.
    constexpr float Next(float low, float high)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow is well defined and allowed in a
        // constant expression.
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so u stays below 1.
        const float u = static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
        const float v = low + u * (high - low);
        // Adding 0.5 before the cut rounds to nearest for values that are not negative: 0.876
        // becomes 88.1, then 88, then 0.88.
        return static_cast<float>(static_cast<int>(v * 100.0f + 0.5f)) / 100.0f;
    }

private:
    std::uint32_t m_state;
};

// Draws happen in the order written, so moving, adding or removing one changes the values of later
// fields and rows. N must be at least 1 for the first row.
template <std::size_t N>
constexpr std::array<Row, N> MakeRows(const Row& first, const sArea& water, std::uint32_t seed)
{
    std::array<Row, N> rows{};
    rows[0] = first;
    Sequence s(seed);
    for (std::size_t i = 1; i < N; ++i) {
        Row& r = rows[i];
        r.centreX = s.Next(water.left, water.right);
        r.centreY = s.Next(water.top, water.bottom);
        r.baseAngle = s.Next(0.96f, 89.82f);
        r.scalePeriod = s.Next(0.6f, 1.0f);
        r.scalePhase = s.Next(0.01f, 3.14f);
        r.minScale = s.Next(0.40f, 0.60f);
        r.maxScale = s.Next(0.90f, 1.20f);
        r.bobPeriod = s.Next(0.31f, 1.0f);
        r.bobPhase = s.Next(0.01f, 3.14f);
        r.bobHeight = s.Next(0.21f, 1.18f);
        r.swingPeriod = s.Next(0.8f, 1.59f);
        r.swingPhase = s.Next(0.01f, 3.14f);
        r.swingAmplitude = s.Next(15.29f, 31.94f);
        r.alphaPeriod = s.Next(2.01f, 3.99f);
        r.alphaPhase = s.Next(0.01f, 3.14f);
        r.minAlpha = s.Next(0.0f, 0.01f);
        r.maxAlpha = s.Next(0.50f, 0.80f);
    }
    return rows;
}

constexpr auto kBowlRows =
    MakeRows<WaterSparkle::kBowlCount>(kBowlFirst, {875.0f, 36.0f, 959.0f, 110.0f}, 0x5eed0056u);
constexpr auto kBottomRows =
    MakeRows<WaterSparkle::kBottomCount>(kBottomFirst, {235.0f, 592.0f, 789.0f, 652.0f}, 0xb0770056u);

// Half a turn of the wave, 0..1.
float Wave(float a, float period, float phase)
{
    // The phase counts whole turns, so 1.58 acts like 0.58. At a = 0 a phase of 0.25 gives 1 and
    // 0.75 gives 0. The period divides and must not be zero.
    return (std::sin(a / period + kTwoPi * phase) + 1.0f) * 0.5f;
}

} // namespace

const WaterSparkle::sRow* WaterSparkle::BowlRows()
{
    return kBowlRows.data();
}

const WaterSparkle::sRow* WaterSparkle::BottomRows()
{
    return kBottomRows.data();
}

void WaterSparkle::Fill(int groupId, int index, const sRow& row)
{
    m_groupId = groupId;
    m_index = index;
    m_row = row;
    m_glow = nullptr;
    m_master = nullptr;
    m_texture = nullptr;
}

void WaterSparkle::Create(cTexture* texture)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // The shared null texture replaces a missing one, so m_texture is set and Update still runs on
    // the hidden window.
    cTexture& none = GetNullTexture();
    cTexture* picture = texture ? texture : &none;
    if (cWindow* glow = gui->AddWindow(m_groupId)) {
        glow->Init(0, 2 * m_index + 26, picture, pixelToWorld(0, 0), picture->GetWorldSize());
        glow->SetFilter(2);
        if (picture == &none)
            glow->SetVisible(false);
        m_glow = glow;
    }
    m_texture = picture;
    if (cWindow* master = gui->AddWindow(m_groupId)) {
        master->Init(0, 2 * m_index + 27, &none, pixelToWorld(0, 0), {0.0f, 0.0f});
        m_master = master;
    }
}

void WaterSparkle::Place(float masterAlpha)
{
    if (m_glow)
        m_glow->SetCentre(pixelToWorldF(m_row.centreX, m_row.centreY));
    if (m_master)
        m_master->SetAlpha(masterAlpha);
}

void WaterSparkle::Update(float t)
{
    if (!m_glow || !m_master || !m_texture)
        return;
    const float a = kTwoPi * t;
    const sRow& r = m_row;
    const float scale = r.minScale + Wave(a, r.scalePeriod, r.scalePhase) * (r.maxScale - r.minScale);
    const Vec2 size = m_texture->GetWorldSize();
    // Scaled from the texture's own size; scaling the window's current size would compound from
    // frame to frame.
    m_glow->SetSizeKeepCentre({size.x * scale, size.y * scale});
    const float bob = Wave(a, r.bobPeriod, r.bobPhase) * r.bobHeight;
    m_glow->SetCentre(pixelToWorldF(r.centreX, r.centreY - bob));
    // The amplitude is the full sweep: 26.05 swings the glint 13.025 degrees to each side of its
    // base angle.
    const float swing = Wave(a, r.swingPeriod, r.swingPhase) - 0.5f;
    m_glow->SetRotation(degToRad(r.baseAngle + swing * r.swingAmplitude));
    const float alpha = r.minAlpha + Wave(a, r.alphaPeriod, r.alphaPhase) * (r.maxAlpha - r.minAlpha);
    // The glow's alpha is rewritten on each update, so a lasting fade has to go through the
    // master.
    m_glow->SetAlpha(alpha * m_master->GetAlpha());
}

void WaterSparkle::OnCallback(int param)
{
    if (!m_master)
        return;
    if (param == 0)
        m_master->GetTransform()->Fade(-1.0f, 0.0f, 0.1f, -1, 0, 0.0f, false);
    else if (param == 1)
        m_master->GetTransform()->Fade(-1.0f, 1.0f, 1.0f, -1, 0, 0.0f, false);
}

void WaterSparkle::Forget()
{
    m_glow = nullptr;
    m_master = nullptr;
    m_texture = nullptr;
}
