/*
 * Builds the view matrix from fixed vectors in Reset; Apply hands the stored matrix to the device
 * unchanged.
 */
#include "Engine/dev/gfx/cCamera.h"

#include "platform/gfx/GfxDevice.h"

void cCamera::Reset()
{
    m_eye = {0.0f, 0.0f, 0.0f};
    m_lookAt = {0.0f, 0.0f, 1.0f};
    m_up = {0.0f, 1.0f, 0.0f};
    m_view = plat::MatrixLookAtLH(m_eye, m_lookAt, m_up);
}

void cCamera::Apply(plat::GfxDevice& device) const
{
    device.SetTransform(plat::TransformType::View, m_view);
}
