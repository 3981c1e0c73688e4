#pragma once
#include "Engine/dev/gui/iGUIComponent.h"

// The drawing states scenes give their pictures, named once: address mode (1 wrap, 3 clamp),
// source and destination blend (5 source alpha; 2 one: added light, 6 inverse source alpha: laid
// over), colour operation and its two arguments.
struct sRenderStates {
    int addressMode;
    int srcBlend;
    int destBlend;
    int colourOp;
    int colourArg1;
    int colourArg2;
};

inline constexpr sRenderStates kRenderAddedClamped{3, 5, 2, 4, 2, 0};
inline constexpr sRenderStates kRenderAddedWrapped{1, 5, 2, 4, 2, 0};
inline constexpr sRenderStates kRenderLaidOverClamped{3, 5, 6, 4, 2, 0};
inline constexpr sRenderStates kRenderLaidOverWrapped{1, 5, 6, 4, 2, 0};

// Anything with SetRenderStates: a component, a mesh, an emitter.
template <class T>
void ApplyRenderStates(T& target, const sRenderStates& s)
{
    target.SetRenderStates(s.addressMode, s.srcBlend, s.destBlend, s.colourOp, s.colourArg1, s.colourArg2);
}
