#pragma once
#include "Engine/dev/gui/tMeshGrid.h"

// The rest shape of a 32 x 32 mesh.
class cMeshGrid32 : public tMeshGrid<32> {
public:
    cMeshGrid32() : tMeshGrid("cMeshGrid32") {}
};
