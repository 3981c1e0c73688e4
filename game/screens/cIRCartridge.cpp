#include "game/screens/cIRCartridge.h"

#include "game/screens/shellGroups.h"

namespace {
constexpr int kLoadingGroup = 103179;
}

cIRCartridge::~cIRCartridge() = default;

void cIRCartridge::Init()
{
    CreateShellGroup(kLoadingGroup, 1);
}

void cIRCartridge::Start() {}
void cIRCartridge::Stop() {}

void cIRCartridge::Release()
{
    RemoveShellGroup(kLoadingGroup);
}

void cIRCartridge::OnEvent(int, void*, int) {}
