#pragma once

// 107591: a footstep of surface 0..13 at a random volume; a larger surface is refused and
// reported. Below 0 counts as 0. Nothing while the main menu's main page is shown.
void PlayFootsteps(int surface);
// 107763: the hover sound, not restarted while it plays.
void PlayHoverSound();
