#pragma once
#include "Engine/dev/core/iFrameUpdatable.h"

// A frame updatable that is in the frame update list for as long as it lives (a per-frame
// bound's reset, for one).
class cFrameStepped : public iFrameUpdatable {
public:
    cFrameStepped(const cFrameStepped&) = delete;
    cFrameStepped& operator=(const cFrameStepped&) = delete;

protected:
    cFrameStepped();
    ~cFrameStepped() override;
};
