#include "Engine/dev/gui/cText.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"

#include <algorithm>

namespace {

// The colour with its alpha byte replaced; the alpha is kept inside a byte.
uint32_t WithAlpha(uint32_t colour, float alpha)
{
    const int byte = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(byte) << 24);
}

// size / reference per axis; a reference without extent gives no scaling.
float Ratio(float size, float reference)
{
    return reference != 0.0f ? size / reference : 1.0f;
}

} // namespace

void cText::Init(int layer, int id, cFont* font, int format, const Vec2& position, const Vec2& size,
                 const wchar_t* text)
{
    m_base.layer = layer;
    m_base.id = id;
    m_font = font;
    m_format = format;
    iGUIComponent::SetPosition(position);
    iGUIComponent::SetSize(size);
    SetText(text);
    m_baseSize = size;
}

void cText::SetText(const wchar_t* text)
{
    m_hasText = text != nullptr;
    if (text)
        m_text.assign(text);
    else
        m_text.clear();
}

void cText::AppendText(const wchar_t* text)
{
    if (!text)
        return;
    if (!m_hasText)
        m_text.clear();
    m_text.append(text);
    m_hasText = true;
}

void cText::SetOutline(float alphaFactor, int widthPixels, uint32_t colour)
{
    m_outline = true;
    m_outlineWidth = std::max(widthPixels, 0);
    m_outlineAlpha = alphaFactor;
    m_outlineColour = colour;
}

void cText::SetShadow(float alphaFactor, const Vec2& offset, uint32_t colour, const Vec2& scale)
{
    m_shadow = true;
    m_shadowScale = scale;
    m_shadowAlpha = alphaFactor;
    m_shadowOffset = offset;
    if ((colour >> 24) == 0)
        m_shadowColour = packColorARGB(1.0f, m_base.colour[0], m_base.colour[2], m_base.colour[1]);
    else
        m_shadowColour = colour;
    if (scale.x != 1.0f || scale.y != 1.0f) {
        m_shadowScaled = true;
        m_shadowMatrix = plat::MatrixScaling(scale.x * Ratio(m_base.size.x, m_baseSize.x),
                                             scale.y * Ratio(m_base.size.y, m_baseSize.y), 1.0f);
    }
}

plat::Rect cText::MeasureText()
{
    if (!m_font)
        return {};
    const sGUIComponentState& s = m_base;
    return m_font->DrawText(m_drawnRect, m_hasText ? m_text.c_str() : L"", s.position.x + s.offset.x,
                            s.position.y + s.offset.y, s.size.x, s.size.y, m_format | DT_CALCRECT, 0, m_pixelSnap);
}

void cText::SetSize(const Vec2& size)
{
    if (!m_stretch) {
        iGUIComponent::SetSize(size);
        m_baseSize = size;
        return;
    }
    const float fx = Ratio(size.x, m_baseSize.x);
    const float fy = Ratio(size.y, m_baseSize.y);
    m_stretched = true;
    m_stretchMatrix = plat::MatrixScaling(fx, fy, 1.0f);
    m_shadowScaled = true;
    m_shadowMatrix = plat::MatrixScaling(m_shadowScale.x * fx, m_shadowScale.y * fy, 1.0f);
}

void cText::Render()
{
    if (!m_font || !m_hasText)
        return;
    m_record.layer = m_base.layer;
    m_record.textComponent = this;
    QueueRecord(&m_record);
}

void cText::PrepareDraw()
{
    if (m_base.rotated) {
        const plat::Vec2 pivot = m_base.hasPivot ? m_base.pivot : plat::Vec2{0.0f, 0.0f};
        m_font->SetNextTransform(m_base.inverseRotationMatrix, m_base.hasPivot, pivot);
    }
    m_font->SetNextFilter(m_record.filter);
}

void cText::DrawAt(float x, float y, uint32_t colour)
{
    m_font->DrawText(m_drawnRect, m_text.c_str(), x, y, m_base.size.x, m_base.size.y, m_format, colour, m_pixelSnap);
}

void cText::Draw()
{
    if (!m_font || !m_hasText)
        return;
    const float a = GetDrawAlpha();
    if (a <= kMinDrawAlpha)
        return;
    const float x = m_base.position.x + m_base.offset.x;
    const float y = m_base.position.y + m_base.offset.y;

    if (m_outline) {
        const uint32_t colour = WithAlpha(m_outlineColour, m_outlineAlpha * a);
        const Vec2 w = pixelSizeToWorld(m_outlineWidth, m_outlineWidth);
        const Vec2 offsets[4] = {{w.x, w.y}, {-w.x, w.y}, {-w.x, -w.y}, {w.x, -w.y}};
        for (const Vec2& o : offsets) {
            PrepareDraw();
            DrawAt(x + o.x, y + o.y, colour);
        }
    }
    if (m_shadow) {
        PrepareDraw();
        if (m_shadowScaled)
            m_font->SetNextScale(m_shadowMatrix);
        DrawAt(x + m_shadowOffset.x, y - m_shadowOffset.y, WithAlpha(m_shadowColour, m_shadowAlpha * a));
    }
    PrepareDraw();
    if (m_stretched)
        m_font->SetNextScale(m_stretchMatrix);
    DrawAt(x, y, packColorARGB(a, m_base.colour[0], m_base.colour[2], m_base.colour[1]));
}

void cText::CopyTextState(const cText& from)
{
    m_stretched = from.m_stretched;
    m_shadowScaled = from.m_shadowScaled;
    m_stretchMatrix = from.m_stretchMatrix;
    m_shadowMatrix = from.m_shadowMatrix;
    m_stretch = from.m_stretch;
    m_pixelSnap = from.m_pixelSnap;
    m_baseSize = from.m_baseSize;
    m_shadowScale = from.m_shadowScale;
}

void cText::SaveState()
{
    if (!m_backup)
        m_backup = std::make_unique<cText>();
    iGUIComponent::SaveState();
    if (cText* backup = dynamic_cast<cText*>(m_backup.get()))
        backup->CopyTextState(*this);
}

void cText::RestoreState()
{
    if (!m_backup)
        return;
    iGUIComponent::RestoreState();
    if (const cText* backup = dynamic_cast<const cText*>(m_backup.get()))
        CopyTextState(*backup);
}

void cText::CollectResources(std::vector<const iResource*>& out) const
{
    if (m_font)
        out.push_back(m_font);
    iGUIComponent::CollectResources(out);
}
