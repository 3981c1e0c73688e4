#pragma once

// What the two screens beside scene 31, the rock temple hall, share: the star figure puzzle
// (scene 49) and the hidden-object round (scene 50). One body each, called by both.
namespace rockTempleHall {

constexpr int kHallScene = 31;

// The back button leads to the hall; puzzle buttons off, skip off, the HUD's normal layout.
void SetBackTarget();
// Clears the map-interest bit of the hall's record, so that its marker on the travel map goes.
void ClearParentMapMarker(int bit);
// Sets it, for work still waiting here.
void SetParentMapMarker(int bit);

} // namespace rockTempleHall
