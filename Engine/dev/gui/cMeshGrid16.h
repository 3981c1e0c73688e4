#pragma once
#include "Engine/dev/gui/tMeshGrid.h"

// The rest shape of a 16 x 16 mesh.
class cMeshGrid16 : public tMeshGrid<16> {
public:
    cMeshGrid16() : tMeshGrid("cMeshGrid16") {}
};
