/*
 * Spawns particles in a box, ages them and lists the survivors for drawing. Emit works out how
 * many are due and gives each a look, a birth point and a life. Update saves up frame time until
 * m_updateInterval is reached, then hands it to Age, which moves, fades and sizes a particle or
 * rejects it. The render list holds indices into m_particles, so code that reorders or shrinks
 * that vector must redo the list. Birth points come from the emission mask when there is one, else
 * from the polygon in world space, else from the whole box.
 */
#include "Engine/dev/vfx/cEmitter.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr const char* kSource = "cEmitter";

enum : int {
    kLineMaskNoTexture = 42,
    kLineMaskAlloc = 59,
    kLineMaskLock = 86,
    kLineAlphaHigh = 206,
    kLineAlphaLow = 212,
    kLineMaskColumn = 375,
    kLineMaskRow = 382,
    kLineMaskRejected = 409,
    kLineInitArea = 517,
    kLineSetSize = 588,
};

// 1/255: colour ranges come in as 0..255 and are kept as 0..1.
constexpr float kByteToUnit = 0.003921569f;
constexpr float kMaxEmitStep = 0.5f;
constexpr int kMaskTries = 1001;
constexpr int kMaskScale = 35000;
constexpr int kPolygonTries = 21;

} // namespace

cEmitter::cEmitter()
{
    m_particles.reserve(16);
}

void cEmitter::Init(int layer, int id, const Vec2& areaSize, const Vec2& centre, cTexture* texture,
                    const Vec2& lifetimeRange, const Vec2& startSizeRange, const Vec2& endSizeRange,
                    const Vec2& velocityMin, const Vec2& velocityMax, const Vec2& fadeFractions, float burstInterval,
                    int rate, int burstCount, int extraDraws, const Vec2& redRange, const Vec2& greenRange,
                    const Vec2& blueRange, int maxParticles)
{
    SetLayer(layer);
    SetId(id);
    if (areaSize.x <= 0.0f || areaSize.y <= 0.0f)
        ReportErrorLine(kSource, kLineInitArea);
    m_area = areaSize;
    m_centre = centre;
    // Adds to the candidates BirthLook picks from at random; with none, particles get the null
    // texture.
    if (texture)
        m_textures.push_back(texture);
    m_lifetime = lifetimeRange;
    m_startSize = startSizeRange;
    m_endSize = endSizeRange;
    m_velocityMin = velocityMin;
    m_velocityMax = velocityMax;
    // The small addition keeps FadeAlpha from dividing by zero when a fade fraction is 0.
    m_fadeIn = std::max(fadeFractions.x, 0.0f) + 0.0001f;
    m_fadeOut = std::max(fadeFractions.y, 0.0f) + 0.0001f;
    m_burstInterval = burstInterval;
    m_rate = rate;
    m_burstCount = burstCount;
    m_extraDraws = extraDraws;
    m_red = redRange * kByteToUnit;
    m_green = greenRange * kByteToUnit;
    m_blue = blueRange * kByteToUnit;
    SetMaxParticles(maxParticles);
    if (maxParticles > 0)
        m_particles.reserve(static_cast<size_t>(maxParticles));
    // Primed so that the first Emit is a burst.
    m_emitTimer.SetElapsed(burstInterval + 1.0f);
}

void cEmitter::SetSize(const Vec2& size)
{
    if (size.x <= 0.0f || size.y <= 0.0f)
        ReportErrorLine(kSource, kLineSetSize);
    m_area = size;
}

bool cEmitter::IsMouseOver(float x, float y)
{
    const Vec2& offset = *GetOffset();
    const float left = m_centre.x - m_area.x / 2.0f + offset.x;
    // World y grows upward, so the top edge is the centre plus half the height and the box extends
    // down from it.
    const float top = m_centre.y + m_area.y / 2.0f + offset.y;
    return left <= x && x <= left + m_area.x && top - m_area.y <= y && y <= top;
}

void cEmitter::SaveState()
{
    // The backup's existence marks that a state was saved: RestoreState does nothing before the
    // first save.
    if (!m_backup)
        m_backup = std::make_unique<cEmitter>();
    iGUIComponent::SaveState();
}

void cEmitter::RestoreState()
{
    if (m_backup)
        iGUIComponent::RestoreState();
}

void cEmitter::AddSpawnPolygonPoint(const Vec2& point)
{
    // Points must be in the space of m_centre plus a box point, without the component's offset,
    // since Birth tests them there.
    m_polygon.push_back(point);
    m_usePolygon = true;
}

void cEmitter::ClearSpawnPolygon()
{
    m_polygon.clear();
    m_usePolygon = false;
}

void cEmitter::ClearEmissionMask()
{
    m_mask.clear();
    m_maskWidth = 0;
    m_maskHeight = 0;
}

void cEmitter::SetEmissionMask(cTexture* texture)
{
    if (!texture || texture->GetD3DTexture() == 0) {
        ReportErrorLine(kSource, kLineMaskNoTexture);
        return;
    }
    // A texture refused above leaves the old mask in place; a failure from here on leaves none,
    // and births fall back to the polygon or box.
    ClearEmissionMask();
    // The decoded copy holds straight RGBA whatever the file was (DDS included), so the alpha
    // is read from it rather than from the device's texture format.
    const plat::CpuImage& pixels = texture->GetPixels();
    if (pixels.Empty()) {
        ReportErrorLine(kSource, kLineMaskLock);
        return;
    }
    try {
        m_mask.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    } catch (const std::bad_alloc&) {
        ReportErrorLine(kSource, kLineMaskAlloc);
        ClearEmissionMask();
        return;
    }
    m_maskWidth = pixels.width;
    m_maskHeight = pixels.height;
    for (int row = 0; row < pixels.height; ++row) {
        const uint8_t* line = pixels.Row(row);
        float* cells = m_mask.data() + static_cast<size_t>(row) * static_cast<size_t>(pixels.width);
        // Byte 3 of each pixel is its alpha; 51 becomes 0.2.
        for (int x = 0; x < pixels.width; ++x)
            cells[x] = static_cast<float>(line[x * plat::CpuImage::kBytesPerPixel + 3]) / 255.0f;
    }
}

void cEmitter::ClearParticles()
{
    m_particles.clear();
    // The list's indices would point at particles that are gone.
    ClearRenderList();
}

const sParticleDraw* cEmitter::GetParticleDraw(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_particles.size())
        return nullptr;
    // Points into the vector, so it holds only until particles are next added or removed.
    return &m_particles[static_cast<size_t>(index)].draw;
}

// --- Emission ---

void cEmitter::Emit()
{
    m_emitTimer.Update();
    int count = 0;
    if (m_burstCount >= 1 && m_burstInterval <= m_emitTimer.GetElapsed()) {
        count = m_burstCount;
    } else {
        // The cap limits the births after a long stall: at a rate of 100, a two-second frame
        // yields about 50 particles, not 200.
        m_clampedStep = std::min(FrameStep(), kMaxEmitStep);
        const float value = static_cast<float>(m_rate) * m_clampedStep + m_remainder;
        count = static_cast<int>(value);
        // The fraction is carried over so that low rates still emit: rate 30 at 0.016 s gives
        // 0.48, 0.96, then 1.44, which births one and keeps 0.44.
        m_remainder = value - static_cast<float>(count);
    }
    for (int i = 0; i < count; ++i) {
        m_particles.emplace_back();
        Birth(m_particles.back());
    }
    m_emitTimer.Reset();
}

void cEmitter::BirthLook(cParticle& p)
{
    if (!m_textures.empty())
        p.draw.texture = m_textures[static_cast<size_t>(plat::Rand15()) % m_textures.size()];
    else
        p.draw.texture = &GetNullTexture();
    float r, g, b;
    if (m_perChannelColour) {
        b = randomFloat(m_blue.x, m_blue.y);
        g = randomFloat(m_green.x, m_green.y);
        r = randomFloat(m_red.x, m_red.y);
    } else {
        // One draw from the red range serves all three channels, giving a grey tint.
        r = g = b = randomFloat(m_red.x, m_red.y);
    }
    // Alpha starts at 0; Age sets the real value on the first aging step.
    p.draw.colour = packColorARGB(0.0f, r, g, b);
}

void cEmitter::BirthLife(cParticle& p, bool withVelocity)
{
    p.startSize = randomFloat(m_startSize.x, m_startSize.y);
    p.endSize = randomFloat(m_endSize.x, m_endSize.y);
    p.lifetime = randomFloat(m_lifetime.x, m_lifetime.y);
    if (withVelocity) {
        const Vec2 v = randomPointInBox(m_velocityMin, m_velocityMax);
        p.vx = v.x;
        p.vy = v.y;
    }
    // Spent by the first Age call, which also moves the particle by it: 0.5 s at velocity 2 starts
    // it 1 unit along its path.
    if (m_randomStartAge)
        p.pendingAge = randomFloat(0.0f, p.lifetime);
}

bool cEmitter::MaskAccepts(const Vec2& d) const
{
    const float u = m_area.x != 0.0f ? (d.x + m_area.x / 2.0f) / m_area.x : 0.0f;
    const float v = m_area.y != 0.0f ? (m_area.y / 2.0f + d.y) / m_area.y : 0.0f;
    int column = static_cast<int>(static_cast<float>(m_maskWidth - 1) * u);
    // Image rows run downward while y runs upward. With a mask 101 high, the top edge (v = 1)
    // gives 101 - 100 - 1 = row 0 and the bottom edge gives row 100.
    int row = m_maskHeight - static_cast<int>(static_cast<float>(m_maskHeight - 1) * v) - 1;
    if (column > m_maskWidth - 1) {
        ReportErrorLine(kSource, kLineMaskColumn);
        column = m_maskWidth - 1;
    }
    if (row > m_maskHeight - 1) {
        ReportErrorLine(kSource, kLineMaskRow);
        row = m_maskHeight - 1;
    }
    column = std::max(column, 0);
    row = std::max(row, 0);
    const float alpha = m_mask[static_cast<size_t>(row) * static_cast<size_t>(m_maskWidth) + static_cast<size_t>(column)];
    // Alpha 0.5 gives 17500, and a draw at or below that accepts the point.
    const int threshold = static_cast<int>(alpha * static_cast<float>(kMaskScale));
    // A fully transparent cell never takes a particle (a draw of 0 would otherwise pass).
    return threshold > 0 && plat::Rand15() % kMaskScale <= threshold;
}

void cEmitter::Birth(cParticle& p)
{
    BirthLook(p);
    const Vec2 half{m_area.x / 2.0f, m_area.y / 2.0f};
    const Vec2 low{-half.x, -half.y};
    Vec2 d = randomPointInBox(low, half);
    // The mask takes precedence over the polygon. After 1001 refused points the last one is used
    // anyway and reported, so a birth cannot loop forever.
    if (!m_mask.empty()) {
        bool accepted = MaskAccepts(d);
        for (int tries = 1; !accepted && tries < kMaskTries; ++tries) {
            d = randomPointInBox(low, half);
            accepted = MaskAccepts(d);
        }
        if (!accepted)
            ReportErrorLine(kSource, kLineMaskRejected);
        // Relative to the centre when world space is off, as every other birth point.
        const Vec2 point = m_worldSpace ? m_centre + d : d;
        p.px = point.x;
        p.py = point.y;
    } else if (!m_worldSpace) {
        p.px = d.x;
        p.py = d.y;
    } else {
        Vec2 point = m_centre + d;
        if (m_usePolygon) {
            // At most 20 redraws; if none lands inside, the last point stands, without a report.
            for (int tries = 1; tries < kPolygonTries && !pointInPolygon(point, m_polygon); ++tries)
                point = m_centre + randomPointInBox(low, half);
        }
        p.px = point.x;
        p.py = point.y;
    }
    BirthLife(p, true);
}

// --- Aging ---

float cEmitter::FadeAlpha(float t) const
{
    // With both fractions 0.25, t = 0.125 and t = 0.875 each give about half alpha. Where the two
    // fades overlap, the fade-in wins.
    float alpha = 1.0f;
    if (t < m_fadeIn)
        alpha = t / m_fadeIn;
    else if (t > 1.0f - m_fadeOut)
        alpha = (1.0f - t) / m_fadeOut;
    return alpha * GetEffectiveAlpha();
}

void cEmitter::SetAlphaByte(cParticle& p, float factor, const char* source, int lineHigh, int lineLow)
{
    p.alphaFactor = factor;
    // A factor of 0.5 gives 127. Values from 255 up to 256 truncate to 255 and those just below 0
    // become 0, both silently; only larger misses are reported.
    const float scaled = factor * 255.0f;
    uint32_t a = 0;
    if (scaled >= 256.0f) {
        ReportErrorLine(source, lineHigh);
        a = 255;
    } else if (scaled > -1.0f) {
        a = static_cast<uint32_t>(std::max(static_cast<int>(scaled), 0));
    } else {
        ReportErrorLine(source, lineLow);
    }
    p.draw.colour = (p.draw.colour & 0x00FFFFFFu) | (a << 24);
}

bool cEmitter::Age(cParticle& p, float step)
{
    // Includes the random start age, so age and position advance by the same amount.
    const float advance = p.pendingAge + step;
    p.age += advance;
    // An age of exactly 0 would give 0 / 0 for a particle of no lifetime.
    if (p.age > p.lifetime || p.age == 0.0f)
        return false;
    float t = p.age / p.lifetime;
    SetAlphaByte(p, FadeAlpha(t), kSource, kLineAlphaHigh, kLineAlphaLow);
    p.px += advance * p.vx;
    p.py += advance * p.vy;
    Vec2 position{p.px, p.py};
    // px and py stay relative to the centre here, so live particles follow when it moves; in world
    // space they stay where they were born.
    if (!m_worldSpace)
        position = m_centre + position;
    position = position + *GetOffset();
    p.draw.x = position.x;
    p.draw.y = position.y;
    // Easing comes after the fade has used t, so it bends only the size.
    if (m_sizeEasing != 0)
        t = Ease(t, m_sizeEasing, 1.0f);
    p.draw.width = p.draw.height = lerp(p.startSize, p.endSize, t);
    p.pendingAge = 0.0f;
    return true;
}

void cEmitter::RebuildRenderList()
{
    ClearRenderList();
    // With two extra draws each particle is listed three times and drawn over itself.
    const int draws = 1 + m_extraDraws;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        // A particle born since the last aging step has no place or size yet.
        if (m_particles[i].age == 0.0f)
            continue;
        for (int k = 0; k < draws; ++k)
            AddToRenderList(static_cast<int>(i));
    }
}

void cEmitter::Update()
{
    iParticleEmitter::Update();
    m_accumulated += FrameStep();
    // Frames of 0.016 s with an interval of 0.05 wait at 0.048, then age by the full 0.064 on the
    // fourth; no time is lost. The waiting frames still list the particles at their last state.
    if (m_accumulated < m_updateInterval) {
        RebuildRenderList();
        return;
    }
    const float step = m_accumulated;
    m_accumulated = 0.0f;
    if (m_particles.empty())
        return;
    ClearRenderList();
    const int draws = 1 + m_extraDraws;
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        if (!Age(m_particles[i], step))
            continue;
        // Survivors slide down over the dead in order. If particle 1 of 0, 1, 2 dies, 2 moves to
        // slot 1 and is listed as 1, so the list matches the vector after the resize.
        if (kept != i)
            m_particles[kept] = m_particles[i];
        for (int k = 0; k < draws; ++k)
            AddToRenderList(static_cast<int>(kept));
        ++kept;
    }
    m_particles.resize(kept);
}

void cEmitter::CollectResources(std::vector<const iResource*>& out) const
{
    // A texture can be pushed several times, once for each particle that uses it.
    for (const cTexture* texture : m_textures)
        if (texture)
            out.push_back(texture);
    // A particle keeps the texture it was born with.
    for (const cParticle& particle : m_particles)
        if (particle.draw.texture)
            out.push_back(particle.draw.texture);
    iParticleEmitter::CollectResources(out);
}
