#include "game/hud/cHintRecharge.h"

#include "game/state/cPlayerProfile.h"

float cHintRecharge::RateForMode(int mode)
{
    if (mode == 1)
        return 1.0f;
    if (mode == 2)
        return 0.5f;
    return 0.0f;
}

cHintRecharge::eStep cHintRecharge::Step(cPlayerProfile& profile, float dt)
{
    if (profile.hints >= 1)
        return eStep::Stored;
    const float rate = RateForMode(profile.GetDifficulty());
    // A countdown that landed on exactly 0 still has to go below it to finish, so only a
    // frozen countdown stops here; otherwise the button would stay empty for good.
    if (profile.hintRechargeAmount <= 0.0f && rate == 0.0f)
        return eStep::Idle;
    profile.hintRechargeAmount -= dt * rate;
    if (profile.hintRechargeAmount < 0.0f)
        return eStep::Ready;
    return eStep::Waiting;
}

float cHintRecharge::Fraction(const cPlayerProfile& profile)
{
    const float full = profile.GetHintRechargeTime();
    if (full <= 0.0f)
        return 0.0f;
    return profile.hintRechargeAmount / full;
}
