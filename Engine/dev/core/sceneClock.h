#pragma once

class cTimer;

// The game clock: a timer of the default group, so it stands still while the game is paused.
// The framework advances it once per logic update, before the cartridges' Update; scenes read
// it as the time of their sways, glows and creatures. It lives here, below the framework
// object, so that scenes can read it without reaching up to the application.
cTimer& GameClockTimer();
// Its elapsed seconds.
float SceneClock();
