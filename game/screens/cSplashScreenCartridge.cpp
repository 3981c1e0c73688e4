#include "game/screens/cSplashScreenCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/screens/shellGroups.h"

namespace {
constexpr int kCurtainGroup = 103173;
// How long the empty splash sequence lasts.
constexpr float kSplashSeconds = 0.5f;
} // namespace

cSplashScreenCartridge::~cSplashScreenCartridge() = default;

void cSplashScreenCartridge::Init()
{
    CreateShellGroup(kCurtainGroup, 1);
}

void cSplashScreenCartridge::Start()
{
    cEventQueue::Instance().Post(EVT_SPLASH_FINISHED, nullptr, -1, kSplashSeconds);
}

void cSplashScreenCartridge::Stop() {}

// The curtain stays: the framework shows and fades it after the splash has gone.
void cSplashScreenCartridge::Release() {}

void cSplashScreenCartridge::OnEvent(int, void*, int) {}
