#pragma once

class CallbackTarget;

// CallbackTarget::Schedule for effects that call themselves back in a loop: a delay too short
// to wait for (a duration of 0 in the data) is put off to the next update instead of running
// at once, so the loop can never recurse without end.
void ScheduleLoop(CallbackTarget& target, int param, float delaySeconds);
