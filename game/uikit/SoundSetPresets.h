#pragma once

// Keys of the shared sound-set parameter records.
constexpr int kMenuMusicSetParams = 106001;  // the main menu's theme
constexpr int kSceneSetParams = 106000;      // the scenes' usual set
constexpr int kSingleThemeSetParams = 106003;
constexpr int kSlowFadeSetParams = 106002;
constexpr int kBonusSetParams = 106004;

// Creates and fills the five shared records, in the order later lookups rely on (the last one
// made is the default record).
void DefineSoundSetPresets();
