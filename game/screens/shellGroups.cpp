/*
 * Builds and removes window groups by id, doing nothing when there is no GUI manager.
 */
#include "game/screens/shellGroups.h"

#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

void CreateShellGroup(int groupId, int windowCount)
{
    cGUIManager* gui = cGUIManager::Instance();
    // An existing group stays as it is, whatever windowCount asks for.
    if (!gui || gui->FindGroup(groupId))
        return;
    gui->AddGroup(groupId);
    // A count of 3 gives ids 0 to 2; zero or less adds no windows.
    for (int id = 0; id < windowCount; ++id)
        if (cWindow* window = gui->AddWindow(groupId))
            window->Init(0, id, nullptr, Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f});
}

void RemoveShellGroup(int groupId)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        if (gui->FindGroup(groupId))
            gui->RemoveGroup(groupId);
}
