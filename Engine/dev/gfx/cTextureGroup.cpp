#include "Engine/dev/gfx/cTextureGroup.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"

#include <algorithm>
#include <string>

namespace {

std::vector<cTextureGroup*>& Groups()
{
    static std::vector<cTextureGroup*> groups;
    return groups;
}

} // namespace

cTexture& GetNullTexture()
{
    // Never loaded, so it holds nothing the device would have to free at exit.
    static cTexture nullTexture;
    return nullTexture;
}

cTextureGroup::cTextureGroup()
{
    Groups().push_back(this);
}

cTextureGroup::~cTextureGroup()
{
    auto& groups = Groups();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}

bool cTextureGroup::Load(const wchar_t* path, plat::PixelFormat format, const wchar_t* atlasPath)
{
    if (!path)
        return false;
    if (FindFolded(FoldKeyCase(path)))
        return true;
    resourceManager& rm = resourceManager::Instance();
    if (atlasPath) {
        cMultiTexture* atlas = rm.CreateMultiTexture();
        m_textures.push_back(atlas);
        return atlas->LoadAtlas(path, format, false, atlasPath);
    }
    cTexture* texture = rm.CreateTexture();
    m_textures.push_back(texture);
    return texture->Load(path, format, false);
}

bool cTextureGroup::LoadDecoded(const wchar_t* path, plat::PixelFormat format, sDecodedPicture picture)
{
    if (!path)
        return false;
    if (FindFolded(FoldKeyCase(path)))
        return true;
    cTexture* texture = resourceManager::Instance().CreateTexture();
    m_textures.push_back(texture);
    return texture->LoadDecoded(path, format, false, std::move(picture));
}

bool cTextureGroup::AddEmpty(const wchar_t* name)
{
    if (!name)
        return false;
    cTexture* texture = resourceManager::Instance().CreateTexture();
    texture->SetName(name);
    m_textures.push_back(texture);
    return true;
}

cTexture* cTextureGroup::FindFolded(const std::wstring& folded) const
{
    for (cTexture* texture : m_textures)
        if (texture && texture->HasFoldedName(folded))
            return texture;
    return nullptr;
}

cTexture* cTextureGroup::Find(const wchar_t* name) const
{
    if (!name || m_textures.empty())
        return &GetNullTexture();
    cTexture* found = FindFolded(FoldKeyCase(name));
    return found ? found : &GetNullTexture();
}

cTexture* cTextureGroup::GetAt(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_textures.size()))
        return nullptr;
    return m_textures[static_cast<size_t>(i)];
}

void cTextureGroup::ReleaseAll()
{
    // The textures are not touched here: after the manager is gone they no longer exist.
    // Lookups stop finding them at once; the memory waits while a group that can still be
    // drawn shows them (this screen's removed groups to the end of the frame, or a borrower's).
    if (resourceManager::Exists())
        for (cTexture* texture : m_textures)
            cRetiredResources::Retire(texture);
    m_textures.clear();
}

cTexture* FindTexture(const wchar_t* name)
{
    if (!name)
        return &GetNullTexture();
    const std::wstring folded = FoldKeyCase(name);
    for (const cTextureGroup* group : Groups())
        if (cTexture* found = group->FindFolded(folded))
            return found;
    return &GetNullTexture();
}
