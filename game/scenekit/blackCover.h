#pragma once

// The black cover an ending fades in over everything (scenes 38 and 91): a group of its own with
// one window, id 0, black, over the 1280 x 768 scene picture.
// Makes the group with its window; the group stays hidden until FadeToBlack shows it.
void AddBlackCover(int groupId);
// Shows the group and fades its window from clear to black over the seconds; the fade's end
// posts doneEvent. Nothing without the group.
void FadeToBlack(int groupId, float seconds, int doneEvent);
// Removes the group when it is there.
void RemoveBlackCover(int groupId);
