#pragma once
#include "Engine/dev/gui/cQuadComponent.h"

class cTexture;

// A two-texture toggle. Every left-button release over the enabled box flips it, whether or
// not a click event id is set.
class cCheckbox : public cQuadComponent {
public:
    cCheckbox() = default;
    ~cCheckbox() override = default;

    void Init(int layer, int id, cTexture* checkedTexture, cTexture* uncheckedTexture, const Vec2& position,
              const Vec2& size);
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

    int GetClickEvent(float x, float y) override;
    void Render() override;
    // The texture the box shows.
    const cTexture* GetPicture() const override { return ShownTexture(); }
    void CollectResources(std::vector<const iResource*>& out) const override;
    // The checked flag is saved only by the first save.
    void SaveState() override;
    void RestoreState() override;
    cCheckbox* AsCheckbox() override { return this; }

private:
    cTexture* ShownTexture() const { return m_checked ? m_checkedTexture : m_uncheckedTexture; }

    bool m_checked = false;
    cTexture* m_checkedTexture = nullptr;
    cTexture* m_uncheckedTexture = nullptr;
};
