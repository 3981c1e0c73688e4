#pragma once

class cLibtheoraPlayer;

// What scenes read of a playing clip to time their steps: its length and the frame it shows.
// Both go through here so that tests can give a player any length and frame without a clip.

// Seconds; 0 without a player or clip.
float VideoDuration(const cLibtheoraPlayer* player);
// The frame shown last; 0 without a player.
int VideoFrameNumber(const cLibtheoraPlayer* player);
// The clip's current time in seconds; 0 without a player or clip.
float VideoTime(const cLibtheoraPlayer* player);

// A source that answers for some players: true when it filled both values. Null removes it.
using VideoTimingSource = bool (*)(const cLibtheoraPlayer* player, float& duration, int& frame);
void SetVideoTimingSource(VideoTimingSource source);
// The same for the current time: true when it filled the seconds. Null removes it.
using VideoTimeSource = bool (*)(const cLibtheoraPlayer* player, float& seconds);
void SetVideoTimeSource(VideoTimeSource source);
