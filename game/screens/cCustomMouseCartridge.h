#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "platform/os/SystemCursor.h"

#include <array>

class iGUIComponent;
class cAnimatedWindow;
class cTexture;

// The game's own mouse pointer (cartridge 102098): an idle sprite and an animated sprite in
// group 103184, which the framework updates and draws above everything and which takes no
// input. Hover events choose a shape; a shape lasts one logic frame longer than its last
// event. The system pointer is kept in step: hidden while the sprites show, shown when the
// player picks it or the mouse leaves the top of the logical screen.
class cCustomMouseCartridge : public iFrameworkCartridge {
public:
    static constexpr int kGroup = 103184;
    static constexpr int kIdleId = 0;
    static constexpr int kAnimatedId = 1003;
    // Event tags of the current sprite past the shape tags 33-48.
    static constexpr int kTagConfirmed = 66;
    static constexpr int kTagLingering = 65;
    static constexpr int kTagIdle = 64;
    static constexpr int kShapeCount = 16;

    cCustomMouseCartridge() = default;
    ~cCustomMouseCartridge() override;
    void Init() override;
    void Start() override {}
    void Stop() override {}
    void Update() override;
    void Release() override {}
    void OnEvent(int eventId, void* data, int param) override;

    int GetShapeIndex() const { return m_shapeIndex; }
    int GetSystemCursorKind() const { return m_systemCursorKind; }
    bool IsSystemCursorShown() const { return m_systemCursorShown; }
    bool IsSystemCursorChosen() const { return m_systemCursorChosen; }
    iGUIComponent* GetCurrentSprite() const { return m_current; }
    iGUIComponent* GetIdleSprite() const;
    cAnimatedWindow* GetAnimatedSprite() const;

private:
    struct sShape;
    // The sixteen shapes, by shape index.
    static const sShape* Shapes();
    static const sShape* FindShape(int eventId);
    void OnShape(const sShape& shape);
    void Rebuild(const sShape& shape);
    // The pointer picture of the kind (-1: the standard arrow); a null cursor is reported.
    void SetSystemCursorKind(int kind, plat::CursorHandle cursor);
    void ShowSystemCursor(bool show);
    void BackToIdle();

    int m_shapeIndex = 0;
    float m_crossFade = 0.0f;
    bool m_systemCursorChosen = false;
    cTextureGroup m_textures;
    iGUIComponent* m_current = nullptr;
    bool m_systemCursorShown = false;
    int m_systemCursorKind = -2;
    // Each shape's pictures and system pointer, found in Init: a change of shape in play
    // neither reads a file nor allocates.
    static constexpr int kMaxFrames = 10;
    std::array<std::array<cTexture*, kMaxFrames>, kShapeCount> m_shapeFrames {};
    std::array<cTexture*, kShapeCount> m_shapeSizes {};
    std::array<plat::CursorHandle, kShapeCount> m_shapeCursors {};
    plat::CursorHandle m_arrowCursor = nullptr;
};
