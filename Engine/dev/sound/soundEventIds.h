#pragma once
#include "Engine/dev/core/eventIds.h"

// The sound engine's events. Data is null and the parameter is the sound id unless noted.
constexpr int EVT_SOUNDSET_NEXT_TRACK = 104000;          // start the set's next track (param -1)
constexpr int EVT_SOUNDSET_TRACK_ENDED = 104001;         // a set track or intro ended by itself
constexpr int EVT_SOUNDSET_FADED_OUT = 104002;           // a stopping set's fade is over: data = the set, param -1
constexpr int EVT_SFX_ENDED = 104003;                    // an effects sound ended by itself
constexpr int EVT_SFX_FADED_OUT = 104004;                // an effects sound's fade-out is over
constexpr int EVT_SOUNDSET_AMBIENCE_FADED_OUT = 104005;  // the set's old ambience is faded: data = the set, param -1
constexpr int EVT_SOUNDSET_STOP_MUSIC = 104006;          // stop the music of the set in data
constexpr int EVT_AMBIENT_FADED_OUT = 104007;            // an ambient sound's fade-out is over
constexpr int EVT_AMBIENT_ENDED = 104008;                // an ambient sound ended by itself
constexpr int EVT_MUSIC_FADED_OUT = 104009;              // a music sound's fade-out is over
constexpr int EVT_MUSIC_ENDED = 104010;                  // a music sound ended by itself
constexpr int EVT_VOICE_FADED_OUT = 104012;              // a voice sound's fade-out is over
constexpr int EVT_VOICE_ENDED = 104013;                  // a voice sound ended by itself
constexpr int EVT_MUSIC_STOPPED = 104014;                // a music sound stopped or ended; also a scene-theme fade end
constexpr int EVT_SCENE_MUSIC_ENDED = 104015;            // a scene-theme sound ended by itself
constexpr int EVT_VOICE_STOPPED = 104016;                // a voice sound stopped or ended
constexpr int EVT_SFX_STOPPED = 104017;                  // an effects or ambient sound stopped or ended
// EVT_SCENE_SOUND_STOPPED (104018): a scene-theme sound stopped or ended (shared ids).
