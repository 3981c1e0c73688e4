#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>

// One object of the inventory catalogue: its id, the window group that shows it before it is
// picked up, its display name and its pictures. Profiles point at catalogue objects, so an
// object is updated in place and never moved.
class cInventoryObject {
public:
    cInventoryObject() = default;

    // A non-null icon path goes into all three paths; then a non-null third or big path
    // overrides its own.
    void SetImagePaths(const wchar_t* icon, const wchar_t* big, const wchar_t* third);
    void SetImageSizes(float iconWidth, float iconHeight, float bigWidth, float bigHeight, float thirdWidth,
                       float thirdHeight);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetOwnerGroup() const { return m_ownerGroup; }
    void SetOwnerGroup(int group) { m_ownerGroup = group; }
    // Not owned: points into the inventory text table (or the constant "err"); may be null.
    const wchar_t* GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const wchar_t* name) { m_displayName = name; }

    const std::wstring& GetIconPath() const { return m_iconPath; }
    const std::wstring& GetBigImagePath() const { return m_bigImagePath; }
    const std::wstring& GetThirdImagePath() const { return m_thirdImagePath; }
    const Vec2& GetIconSize() const { return m_iconSize; }
    const Vec2& GetBigImageSize() const { return m_bigImageSize; }
    const Vec2& GetThirdImageSize() const { return m_thirdImageSize; }
    const Vec2& GetImageOffset() const { return m_imageOffset; }
    void SetImageOffset(const Vec2& offset) { m_imageOffset = offset; }

    // The object whose amount picking this one up raises (-1 none), and by how much.
    int GetCounterItemId() const { return m_counterItemId; }
    int GetCounterAmount() const { return m_counterAmount; }
    void SetCounter(int itemId, int amount)
    {
        m_counterItemId = itemId;
        m_counterAmount = amount;
    }

private:
    std::wstring m_iconPath = L"notex";
    std::wstring m_bigImagePath = L"notex";
    std::wstring m_thirdImagePath = L"notex";
    Vec2 m_iconSize{0.1f, 0.1f};
    Vec2 m_bigImageSize{0.1f, 0.1f};
    Vec2 m_thirdImageSize{0.1f, 0.1f};
    int m_id = 0;
    int m_ownerGroup = -1;
    const wchar_t* m_displayName = nullptr;
    Vec2 m_imageOffset{0.0f, 0.0f};
    int m_counterItemId = -1;
    int m_counterAmount = -1;
};
