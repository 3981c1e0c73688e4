#include "Engine/dev/core/cScreenGeometry.h"

#include <cmath>

void cScreenGeometry::UpdateProjection()
{
    // 60-degree vertical field of view at aspect W / 768; y scaled by 768 / H.
    const float yScale = 1.0f / std::tan(1.0471976f / 2.0f);
    p11 = yScale / (gameWidth / 768.0f);
    p22 = yScale * (768.0f / gameHeight);
}

cScreenGeometry& cScreenGeometry::Get()
{
    static cScreenGeometry geometry;
    return geometry;
}

void cScreenGeometry::Reset()
{
    Get() = cScreenGeometry{};
}
