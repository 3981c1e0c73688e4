/*
 * Stores an object's picture paths and sizes; a null big or third path falls back to the icon, and
 * a call with three null paths leaves the earlier ones as they were.
 */
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"

void cInventoryObject::SetImagePaths(const wchar_t* icon, const wchar_t* big, const wchar_t* third)
{
    if (icon) {
        m_iconPath = icon;
        m_bigImagePath = icon;
        m_thirdImagePath = icon;
    }
    if (third)
        m_thirdImagePath = third;
    if (big)
        m_bigImagePath = big;
}

void cInventoryObject::SetImageSizes(float iconWidth, float iconHeight, float bigWidth, float bigHeight,
                                     float thirdWidth, float thirdHeight)
{
    m_iconSize = {iconWidth, iconHeight};
    m_bigImageSize = {bigWidth, bigHeight};
    m_thirdImageSize = {thirdWidth, thirdHeight};
}
