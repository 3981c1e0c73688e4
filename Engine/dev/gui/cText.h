#pragma once
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/iTextDrawer.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "platform/gfx/Math.h"
#include "platform/os/Rect.h"

#include <cstdint>
#include <string>

class cFont;

// A text in a box, drawn with a font. Layout inside the box (alignment, word wrap, clipping)
// follows the font's DT_ format flags, handed through unchanged. Optional passes: an outline
// (four copies offset diagonally) and a drop shadow, both under the text. With stretch on,
// resizing scales the drawn text instead of the box.
//
// The text keeps its place in the drawing order: Render queues a draw record without
// vertices, and the sprite batch calls Draw when it reaches it.
class cText : public iGUIComponent, public iTextDrawer {
public:
    cText() = default;
    ~cText() override = default;

    // Sets the box without stretching; the size becomes the reference of later stretching.
    // A null text means no text.
    void Init(int layer, int id, cFont* font, int format, const Vec2& position, const Vec2& size,
              const wchar_t* text);
    // A copy; null clears the text.
    void SetText(const wchar_t* text);
    // Appends a copy; null changes nothing.
    void AppendText(const wchar_t* text);
    // Null when there is no text.
    const wchar_t* GetText() const { return m_hasText ? m_text.c_str() : nullptr; }
    void SetFont(cFont* font) { m_font = font; }
    cFont* GetFont() const { return m_font; }
    void SetFormat(int format) { m_format = format; }
    int GetFormat() const { return m_format; }
    void SetStretch(bool stretch) { m_stretch = stretch; }
    void SetPixelSnap(bool pixelSnap) { m_pixelSnap = pixelSnap; }
    // Four extra draws offset diagonally by widthPixels (below 0 counts as 0), in colour with its
    // alpha replaced by alphaFactor times the text's.
    void SetOutline(float alphaFactor, int widthPixels, uint32_t colour);
    // One extra draw offset by offset (world units, x right, y down). A colour without alpha
    // means the text's own colour. A scale other than 1 scales the shadow.
    void SetShadow(float alphaFactor, const Vec2& offset, uint32_t colour, const Vec2& scale);
    // The pixel rectangle the text needs in the box (empty without a font).
    plat::Rect MeasureText();

    void Render() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    // The font draws: outline, shadow, then the text.
    void Draw() override;
    void SetFilter(int filter) override { m_record.filter = filter; }
    // Stretch on: the drawing scales by size / reference size and the box stays. Stretch off:
    // the box takes the size, which becomes the new reference.
    void SetSize(const Vec2& size) override;
    void SaveState() override;
    void RestoreState() override;
    cText* AsText() override { return this; }

    const cSpriteQuad& GetRecord() const { return m_record; }
    bool IsStretched() const { return m_stretched; }
    const plat::Matrix& GetStretchMatrix() const { return m_stretchMatrix; }
    bool IsShadowScaled() const { return m_shadowScaled; }
    const plat::Matrix& GetShadowMatrix() const { return m_shadowMatrix; }

private:
    // The one-shot font settings that go before every draw.
    void PrepareDraw();
    void DrawAt(float x, float y, uint32_t colour);
    void CopyTextState(const cText& from);

    cSpriteQuad m_record;
    cFont* m_font = nullptr;
    std::wstring m_text;
    bool m_hasText = false;
    int m_format = 0;
    bool m_outline = false;
    int m_outlineWidth = 1;
    float m_outlineAlpha = 1.0f;
    uint32_t m_outlineColour = 0xFF000000;
    bool m_shadow = false;
    Vec2 m_shadowOffset;
    float m_shadowAlpha = 1.0f;
    uint32_t m_shadowColour = 0xFF000000;
    Vec2 m_baseSize{1.0f, 1.0f};
    bool m_stretched = false;
    bool m_shadowScaled = false;
    plat::Matrix m_stretchMatrix;
    plat::Matrix m_shadowMatrix;
    Vec2 m_shadowScale{1.0f, 1.0f};
    bool m_pixelSnap = false;
    bool m_stretch = true;
    plat::Rect m_drawnRect;
};
