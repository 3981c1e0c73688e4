#include "game/screens/cCustomMouseCartridge.h"

#include "game/screens/shellGroups.h"

namespace {
constexpr int kCursorGroup = 103184;
}

cCustomMouseCartridge::~cCustomMouseCartridge() = default;

void cCustomMouseCartridge::Init()
{
    CreateShellGroup(kCursorGroup, 1);
}

void cCustomMouseCartridge::Start() {}
void cCustomMouseCartridge::Stop() {}

void cCustomMouseCartridge::Release()
{
    RemoveShellGroup(kCursorGroup);
}

void cCustomMouseCartridge::OnEvent(int, void*, int) {}
