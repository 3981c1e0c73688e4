#pragma once

// Gives the scene container a factory for every scene class; call once before the main menu
// (and with it the container) is built. Also makes scene numbers map to the scene table's
// go-to requests.
void InstallGameScenes();
