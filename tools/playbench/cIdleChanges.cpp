/*
 * Finds which pictures differ between one kept sprite batch and the next, and adds the differences
 * up per group and component. AfterFrame copies the batch into m_now with its textures' content
 * versions, matches it against m_last, hands the pictures that differ to Note, then swaps the two
 * lists and asks for another batch. Note sorts a change into its counters with SamePicture and
 * Shows, and Print lists what has gathered in m_seen.
 */
#include "tools/playbench/cIdleChanges.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cstdio>

namespace {

// Exact comparison, floats included, so the smallest movement counts as a change. The texture is
// compared by pointer: new pixels in the same texture pass as equal here, and AfterFrame catches
// those by content version.
bool SamePicture(const cDrawnPictures::sPicture& a, const cDrawnPictures::sPicture& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.uv[i].x != b.uv[i].x || a.uv[i].y != b.uv[i].y || a.clip[i].x != b.clip[i].x
            || a.clip[i].y != b.clip[i].y || a.clip[i].z != b.clip[i].z)
            return false;
    return a.owner == b.owner && a.texture == b.texture && a.colour == b.colour && a.srcBlend == b.srcBlend
        && a.destBlend == b.destBlend && a.wraps == b.wraps;
}

} // namespace

bool cIdleChanges::Shows(const cDrawnPictures::sPicture& p)
{
    // Source-alpha blending of a fully transparent colour adds nothing.
    if ((p.colour >> 24) == 0 && p.srcBlend == 5)
        return false;
    // Clip z serves as the homogeneous w. A picture is off the screen if its four corners all lie
    // beyond one and the same side: with z 1, x values from 1.2 to 1.5 are wholly to the right,
    // while corners at -2 and 2 count as showing.
    bool left = true, right = true, below = true, above = true;
    for (const plat::Vec3& c : p.clip) {
        left = left && c.x < -c.z;
        right = right && c.x > c.z;
        below = below && c.y < -c.z;
        above = above && c.y > c.z;
    }
    return !(left || right || below || above);
}

void cIdleChanges::Note(const sKept* before, const sKept& now)
{
    const cDrawnPictures::sPicture& p = now.picture;
    const int group = p.group ? p.group->GetId() : -1;
    const int id = p.owner ? p.owner->GetId() : -1;
    sSeen& seen = m_seen[{group, id}];
    ++seen.frames;
    // Without a match in the last batch there was nothing to see before, so the new picture alone
    // decides.
    if (!Shows(p) && (!before || !Shows(before->picture)))
        ++seen.invisible;
    if (before && SamePicture(before->picture, p))
        ++seen.contentOnly;
    seen.alphaMin = std::min(seen.alphaMin, p.colour >> 24);
    seen.alphaMax = std::max(seen.alphaMax, p.colour >> 24);
    if (p.texture && p.texture->GetName())
        seen.picture = p.texture->GetName();
}

void cIdleChanges::AfterFrame(bool drawn)
{
    cGUIManager* gui = cGUIManager::Instance();
    cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr;
    plat::GfxDevice* device = resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
    if (!batch || !device)
        return;
    // While the request is still pending no new batch has been kept, and the last one would be
    // compared with itself.
    if (m_started && !batch->IsKeepPending()) {
        const cDrawnPictures& pictures = batch->GetDrawnPictures();
        m_now.clear();
        for (int i = 0; i < pictures.GetCount(); ++i) {
            const cDrawnPictures::sPicture& p = pictures.Get(i);
            const plat::TextureId texture = p.texture ? p.texture->GetD3DTexture() : 0;
            m_now.push_back({p, texture ? device->GetContentVersion(texture) : 0});
        }
        if (!m_last.empty()) {
            ++m_frames;
            m_drawn += drawn ? 1 : 0;
            bool changed = m_now.size() != m_last.size();
            m_countChanged += changed ? 1 : 0;
            // Pictures are matched by their owner and their place among the owner's pictures.
            std::map<std::pair<const void*, int>, const sKept*> before;
            // An owner's third picture gets the key (owner, 2) and meets the third of the last
            // batch. One put in ahead of it shifts the later ones, which may then count as
            // changed.
            std::map<const void*, int> seen;
            for (const sKept& k : m_last)
                before[{k.picture.owner, seen[k.picture.owner]++}] = &k;
            seen.clear();
            for (const sKept& k : m_now) {
                const auto it = before.find({k.picture.owner, seen[k.picture.owner]++});
                const sKept* last = it == before.end() ? nullptr : it->second;
                if (!last || !SamePicture(last->picture, k.picture) || last->content != k.content) {
                    changed = true;
                    Note(last, k);
                }
            }
            if (drawn && !changed)
                ++m_drawnUnchanged;
        }
        // The map above holds pointers into m_last, so the swap waits until the map is gone.
        std::swap(m_last, m_now);
    }
    m_started = true;
    batch->KeepNextBatch();
}

void cIdleChanges::Print() const
{
    std::printf("changes over %d frames (%d drawn; %d drawn with no picture changed; %d with pictures more or "
                "fewer):\n",
                m_frames, m_drawn, m_drawnUnchanged, m_countChanged);
    std::vector<std::pair<std::pair<int, int>, sSeen>> rows(m_seen.begin(), m_seen.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.frames > b.second.frames; });
    for (const auto& [key, seen] : rows)
        std::printf("  group %d component %d: changed in %d frames (%d unseen, %d texture content only), alpha "
                    "%u-%u, %ls\n",
                    key.first, key.second, seen.frames, seen.invisible, seen.contentOnly, seen.alphaMin,
                    seen.alphaMax, seen.picture ? seen.picture : L"-");
}
