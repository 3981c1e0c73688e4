#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cParticle.h"
#include "Engine/dev/vfx/iParticleEmitter.h"

#include <vector>

class cTexture;

// Particles born at random points of a rectangle around the emission centre (optionally only
// inside a polygon, or weighted by the alpha of a mask picture), flying at a random constant
// velocity, growing or shrinking and fading in and out. All values are world units and
// seconds; ranges are (min, max).
//
// Emission: the first Emit after Init is a burst of burstCount; later ones give rate
// particles per second (the frame step, at most 0.5 s, with the fraction carried over), and
// a burst again whenever at least burstInterval passed between two Emit calls. There is no
// cap on live particles; the maximum count only limits drawing.
class cEmitter : public iParticleEmitter {
public:
    cEmitter();
    ~cEmitter() override = default;

    // Colour ranges are bytes 0..255. Appends the texture to the texture list.
    void Init(int layer, int id, const Vec2& areaSize, const Vec2& centre, cTexture* texture,
              const Vec2& lifetimeRange, const Vec2& startSizeRange, const Vec2& endSizeRange,
              const Vec2& velocityMin, const Vec2& velocityMax, const Vec2& fadeFractions, float burstInterval,
              int rate, int burstCount, int extraDraws, const Vec2& redRange, const Vec2& greenRange,
              const Vec2& blueRange, int maxParticles);

    // Emits (when started) and ages the particles.
    void Update() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    void Emit() override;
    // The emission centre, not the component position.
    Vec2 GetCentre() override { return m_centre; }
    void SetCentre(const Vec2& centre) override { m_centre = centre; }
    // The emission area.
    void SetSize(const Vec2& size) override;
    // Inside the emission area (plus the offset), borders included.
    bool IsMouseOver(float x, float y) override;
    void SaveState() override;
    void RestoreState() override;
    cEmitter* AsEmitter() override { return this; }

    // Off: positions are relative to the emission centre, so particles follow it.
    void SetWorldSpace(bool on) { m_worldSpace = on; }
    // Particles are born part-way through their life.
    void SetRandomStartAge(bool on) { m_randomStartAge = on; }
    // Particles are aged at most this often (seconds); 0 = every update.
    void SetUpdateInterval(float seconds) { m_updateInterval = seconds; }
    // An easing curve type for the size (0 = linear).
    void SetSizeEasing(int easing) { m_sizeEasing = easing; }
    // Off: one random value of the red range tints all three channels (greys).
    void SetPerChannelColour(bool on) { m_perChannelColour = on; }
    void AddSpawnPolygonPoint(const Vec2& point);
    void ClearSpawnPolygon();
    // Weighs birth points by the picture's alpha (the picture stretched over the area).
    void SetEmissionMask(cTexture* texture);
    void ClearEmissionMask();
    // Every live particle goes at once.
    void ClearParticles();

    int GetParticleCount() const { return static_cast<int>(m_particles.size()); }
    const cParticle& GetParticle(int index) const { return m_particles[static_cast<size_t>(index)]; }
    const Vec2& GetAreaSize() const { return m_area; }
    float GetEmissionRemainder() const { return m_remainder; }
    float GetClampedStep() const { return m_clampedStep; }
    int GetMaskWidth() const { return m_maskWidth; }
    int GetMaskHeight() const { return m_maskHeight; }
    bool HasEmissionMask() const { return !m_mask.empty(); }
    bool HasSpawnPolygon() const { return m_usePolygon; }

protected:
    // Fills a particle just added to the list.
    virtual void Birth(cParticle& particle);
    // One aging step; false when the particle dies.
    virtual bool Age(cParticle& particle, float step);
    const sParticleDraw* GetParticleDraw(int index) const override;

    // Texture and colour, the same for every kind of emitter.
    void BirthLook(cParticle& particle);
    // Sizes, lifetime and (withVelocity) velocity, then the random start age.
    void BirthLife(cParticle& particle, bool withVelocity);
    // The alpha factor with the fades for life fraction t, times the component's alpha.
    float FadeAlpha(float t) const;
    // Sets the colour's alpha byte from the factor; out-of-range values are reported.
    static void SetAlphaByte(cParticle& particle, float factor, const char* source, int lineHigh, int lineLow);

    std::vector<cTexture*> m_textures;
    Vec2 m_lifetime;
    Vec2 m_startSize;
    Vec2 m_endSize;
    Vec2 m_area{1.0f, 1.0f};
    Vec2 m_centre;
    Vec2 m_velocityMin;
    Vec2 m_velocityMax;
    float m_fadeIn = 0.0001f;
    float m_fadeOut = 0.0001f;
    int m_rate = 0;
    int m_burstCount = 0;
    cTimer m_emitTimer{0};
    float m_clampedStep = 0.0f;
    float m_burstInterval = 0.0f;
    int m_extraDraws = 0;
    Vec2 m_red;
    Vec2 m_green;
    Vec2 m_blue;
    bool m_worldSpace = true;
    bool m_usePolygon = false;
    float m_remainder = 0.0f;
    bool m_perChannelColour = true;
    float m_updateInterval = 0.0f;
    float m_accumulated = 0.0f;
    bool m_randomStartAge = false;
    std::vector<cParticle> m_particles;
    int m_maskWidth = 0;
    int m_maskHeight = 0;
    std::vector<float> m_mask; // alpha 0..1, first row at the top
    std::vector<Vec2> m_polygon;
    int m_sizeEasing = 0;

private:
    // Whether the mask lets a particle be born at (dx, dy) from the centre.
    bool MaskAccepts(const Vec2& d) const;
    // Draws the render list again from the particles as they are.
    void RebuildRenderList();
};
