#pragma once

// The number of the HUD's ten hidden-object list slots that are hidden. Scenes and the
// hidden-object flowgraph nodes both ask it, so it lives below both.
int CountHiddenHOListSlots();
