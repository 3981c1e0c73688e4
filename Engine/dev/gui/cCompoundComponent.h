#pragma once
#include "Engine/dev/gui/iGUIComponent.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>

// A component drawn as two parts it owns (a box and its label, a track and its thumb). The
// first part is the body: it answers the pointer test. Appearance, turns and offsets reach
// both parts; render states, corner texture coordinates and the hit rectangle reach only the
// textured ones, which come first. The parts are drawn in order and saved with the component.
class cCompoundComponent : public iGUIComponent {
public:
    ~cCompoundComponent() override = default;

    void Render() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    bool IsMouseOver(float x, float y) override { return m_parts[0]->IsMouseOver(x, y); }
    void SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                         int colourArg2) override;
    void SetFilter(int filter) override;
    void SetCornerUV(int index, const Vec2& uv) override;
    void AddCornerUV(int index, const Vec2& delta) override;
    void SetRotation(float angle) override;
    void SetRotationAboutPivot(float angle, const Vec2& pivot) override;
    void SetAlpha(float alpha) override;
    void SetColour(float red, float green, float blue) override;
    // The parts move themselves; SetPosition sees MovingByOffset while the base follows.
    void SetOffset(const Vec2& offset, bool move) override;
    void SetHitRect(const sWorldRect& rect, bool relative) override;
    void ClearHitRect() override;
    void SaveState() override;
    void RestoreState() override;

protected:
    // texturedCount: how many of the parts, from the first, take the texture calls.
    cCompoundComponent(iGUIComponent* body, iGUIComponent* other, size_t texturedCount);

    // A blank component of the derived kind, to hold the saved state.
    virtual std::unique_ptr<iGUIComponent> MakeBackup() const = 0;
    // True while the base moves the component by an offset: the parts have moved already.
    bool MovingByOffset() const { return m_movingByOffset; }

private:
    std::span<iGUIComponent* const> TexturedParts() const { return {m_parts.data(), m_texturedCount}; }

    std::array<iGUIComponent*, 2> m_parts;
    size_t m_texturedCount;
    bool m_movingByOffset = false;
};
