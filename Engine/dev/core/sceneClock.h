#pragma once

class cTimer;

// The game clock, also called `GameTimer` and `gameClock`: a timer of the default group, so it
// stands still while the game is paused. The framework advances it once per logic update,
// before the cartridges' Update; its seconds (SceneClock) are the time t of the scenes' sways,
// glows and creatures. It lives here, below the framework object, so that scenes can read it
// without reaching up to the application.
cTimer& GameClockTimer();
// Its elapsed seconds.
float SceneClock();
