/*
 * Feeds the start-up pictures into a texture group, one run of paths at a time. The path arrays
 * are only data; kPreloadTextureRuns ties each to a progress step, and LoadPreloadTextures walks
 * that table from top to bottom. For each run the work handed to the progress decodes a file, then
 * posts a task that stores the decoded picture in the group on the thread that made the call. The
 * cancel flag is the one state both sides watch, and it is looked at before each run and before
 * each file.
 */
#include "game/uikit/PreloadTextures.h"

#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <memory>

namespace {
// The number in an array's name is the progress step its row carries in the table below, which is
// why the names start at 9.
const wchar_t* const kRun9[] = {
    L"data/MainMenu/changeplayer.png",
    L"data/MainMenu/tolv_extras0.png",
    L"data/MainMenu/tolv_extras1.png",
    L"data/MainMenu/tolv_extras2.png",
};
const wchar_t* const kRun10[] = {
    L"data/MainMenu/vignette.png",
    L"data/MainMenu/ribbon.png",
    L"data/MainMenu/ribbon1.png",
    L"data/MainMenu/logo.png",
    L"data/MainMenu/tolv_play0.png",
    L"data/MainMenu/tolv_play1.png",
    L"data/MainMenu/tolv_play2.png",
    L"data/ui/rust.png",
    L"data/ui/theend.png",
    L"data/ui/razavo.png",
};
// Where one run ends and the next begins matters only to the pace of the progress: the options
// button has its first picture here and its other two in the next run.
const wchar_t* const kRun11[] = {
    L"data/MainMenu/tolv_credits0.png",
    L"data/MainMenu/tolv_credits1.png",
    L"data/MainMenu/tolv_credits2.png",
    L"data/MainMenu/tolv_options0.png",
};
const wchar_t* const kRun12[] = {
    L"data/MainMenu/tolv_options1.png",
    L"data/MainMenu/tolv_options2.png",
    L"data/MainMenu/tolv_quit0.png",
    L"data/MainMenu/tolv_quit1.png",
    L"data/MainMenu/tolv_quit2.png",
};
const wchar_t* const kRun13[] = {
    L"data/MainMenu/trackbar0.png",
    L"data/MainMenu/trackbar1.png",
    L"data/MainMenu/trackbar2.png",
    L"data/MainMenu/slider0.png",
    L"data/MainMenu/create0.png",
    L"data/MainMenu/create1.png",
    L"data/MainMenu/create2.png",
    L"data/MainMenu/close0.png",
};
const wchar_t* const kRun14[] = {
    L"data/MainMenu/close1.png",
    L"data/MainMenu/close2.png",
    L"data/MainMenu/delete0.png",
    L"data/MainMenu/delete1.png",
    L"data/MainMenu/delete2.png",
};
const wchar_t* const kRun15[] = {
    L"data/MainMenu/no0.png",
    L"data/MainMenu/no1.png",
    L"data/MainMenu/no2.png",
    L"data/MainMenu/yes0.png",
    L"data/mainmenu/tolv_bonus0.png",
    L"data/mainmenu/tolv_bonus1.png",
    L"data/mainmenu/tolv_bonus2.png",
    L"data/mainmenu/tolv_sg0.png",
    L"data/mainmenu/tolv_sg1.png",
    L"data/mainmenu/tolv_sg2.png",
};
const wchar_t* const kRun16[] = {
    L"data/MainMenu/yes1.png",
    L"data/MainMenu/yes2.png",
    L"data/MainMenu/editbox.png",
    L"data/MainMenu/cc.png",
    L"data/MainMenu/cu.png",
};
const wchar_t* const kRun17[] = {
    L"data/MainMenu/cc0.png",
    L"data/MainMenu/cu0.png",
    L"data/MainMenu/fx1.png",
    L"data/MainMenu/d_choose.png",
    L"data/MainMenu/p_players.png",
};
const wchar_t* const kRun18[] = {
    L"data/MainMenu/p_select.png",
    L"data/MainMenu/p_create.png",
    L"data/MainMenu/o_options.png",
    L"data/MainMenu/o_vovol.png",
    L"data/MainMenu/o_sfxvol.png",
    L"data/MainMenu/o_musicvol.png",
    L"data/MainMenu/o_envvol.png",
};
// The c pictures go from c8 straight to c10, so this list has 15 of them, not 16. Asking for c9
// later finds nothing that was loaded here.
const wchar_t* const kRun19[] = {
    L"data/ui/c0.png",
    L"data/ui/c1.png",
    L"data/ui/c2.png",
    L"data/ui/c3.png",
    L"data/ui/c4.png",
    L"data/ui/c5.png",
    L"data/ui/c6.png",
    L"data/ui/c7.png",
    L"data/ui/c8.png",
    L"data/ui/c10.png",
    L"data/ui/c11.png",
    L"data/ui/c12.png",
    L"data/ui/c13.png",
    L"data/ui/c14.png",
    L"data/ui/c15.png",
    L"data/ui/uinpcdialogsdecor.png",
    L"data/ui/map0.png",
    L"data/ui/map1.png",
    L"data/ui/map2.png",
    L"data/ui/map3.png",
};
const wchar_t* const kRun20[] = {
    L"data/UI/mode0_idle.png",
    L"data/UI/mode1_idle.png",
    L"data/UI/mode2_idle.png",
    L"data/UI/gear0.png",
    L"data/UI/gear1.png",
    L"data/UI/gear2.png",
    L"data/UI/gear3.png",
    L"data/UI/gear4.png",
    L"data/UI/overgears0.png",
    L"data/UI/overgears1.png",
};
const wchar_t* const kRun21[] = {
    L"data/UI/help0.png",
    L"data/UI/help1.png",
    L"data/UI/help2.png",
    L"data/UI/reset0.png",
    L"data/UI/reset1.png",
    L"data/UI/reset2.png",
    L"data/UI/welldone.png",
    L"data/UI/subtitlesback.png",
};
const wchar_t* const kRun22[] = {
    L"data/UI/tolv_ho_microparticle.png",
    L"data/UI/fx1.png",
    L"data/UI/mainmenu0.png",
    L"data/UI/mainmenu1.png",
    L"data/UI/mainmenu2.png",
};
const wchar_t* const kRun23[] = {
    L"data/UI/topbar.png",
    L"data/UI/play0.png",
    L"data/UI/play1.png",
    L"data/UI/play2.png",
    L"data/UI/map0.png",
    L"data/UI/map1.png",
    L"data/UI/map2.png",
};
const wchar_t* const kRun24[] = {
    L"data/UI/locko.png",
    L"data/UI/lockc.png",
    L"data/UI/tasks0.png",
    L"data/UI/tasks1.png",
    L"data/UI/tasks2.png",
    L"data/UI/zodod0.png",
    L"data/UI/zodod1.png",
};
const wchar_t* const kRun25[] = {
    L"data/UI/difu.png",
    L"data/UI/difc.png",
    L"data/UI/difu1.png",
    L"data/UI/difc1.png",
    L"data/UI/difu2.png",
    L"data/UI/difc2.png",
};
const wchar_t* const kRun26[] = {
    L"data/UI/uitutorialbg_shadow.png",
    L"data/UI/uitutorialbg.png",
    L"data/UI/skiptutorial0.png",
    L"data/UI/skiptutorial1.png",
    L"data/UI/skiptutorial2.png",
    L"data/UI/uipanel.png",
    L"data/UI/uipanel_perpixelcheck.png",
    L"data/UI/uipanel_perpixelcheck_invlocked.png",
    L"data/UI/back_gui_left0.png",
    L"data/UI/back_gui_right0.png",
    L"data/UI/back_gui_right0_se.png",
    L"data/UI/compass_base.png",
    L"data/UI/compass_arrow.png",
};
const wchar_t* const kRun27[] = {
    L"data/UI/bagempty0.png",
    L"data/UI/bagempty1.png",
    L"data/UI/bagempty1glow.png",
    L"data/UI/bagempty2.png",
    L"data/UI/bagempty3.png",
    L"data/UI/bagempty4.png",
    L"data/UI/bagempty5.png",
    L"data/UI/bagempty6.png",
    L"data/UI/bagempty6glow.png",
    L"data/UI/uiinventory.png",
    L"data/ui/uihint_na.png",
    L"data/ui/hint_decor.png",
    L"data/ui/hint_decor_blue.png",
    L"data/ui/map_na.png",
};
const wchar_t* const kRun28[] = {
    L"data/ui/border_0.png",
    L"data/ui/border_1.png",
    L"data/ui/border_2.png",
    L"data/ui/border_close0.png",
    L"data/ui/border_close1.png",
    L"data/ui/border_close2.png",
};
const wchar_t* const kRun29[] = {
    L"data/ui/border_decor_curtainleft.png",
    L"data/ui/border_decor_curtainright.png",
    L"data/ui/border_decor_topleft.png",
    L"data/ui/border_decor_bottomright.png",
    L"data/ui/border_title.png",
};
const wchar_t* const kRun30[] = {
    L"data/UI/csskip0.png",
    L"data/UI/csskip1.png",
    L"data/UI/csskip2.png",
    L"data/UI/uihint.png",
    L"data/UI/uihint1.png",
    L"data/UI/uihint2.png",
};
const wchar_t* const kRun31[] = {
    L"data/UI/uihint3.png",
    L"data/UI/over_hint_skip.png",
    L"data/UI/hint_skip_gradient.png",
    L"data/UI/uiskip.png",
    L"data/UI/uiskip1.png",
    L"data/UI/uiskip2.png",
    L"data/UI/uiskip3.png",
};
const wchar_t* const kRun32[] = {
    L"data/UI/uioptionsbg.png",
    L"data/UI/uigenericmenubg.png",
    L"data/UI/uimenu0.png",
    L"data/UI/uimenu1.png",
    L"data/UI/uimenu2.png",
    L"data/UI/uiscrollleft.png",
    L"data/UI/uiscrollleft1.png",
    L"data/UI/uiscrollleft2.png",
};
const wchar_t* const kRun33[] = {
    L"data/UI/uiscrollleft2x.png",
    L"data/UI/uiscrollleft12x.png",
    L"data/UI/uiscrollleft22x.png",
    L"data/UI/uihelp.png",
    L"data/UI/tolv_ho_itemfound_sparkle.png",
    L"data/UI/tolv_sparkle.png",
    L"data/UI/hintwindow1.png",
    L"data/UI/hintwindow1ce.png",
};
// The .dds files take the same road as the .png ones: the same decode call and the same pixel
// format.
const wchar_t* const kRun34[] = {
    L"data/UI/smoke16.dds",
    L"data/UI/smoke32.dds",
    L"data/UI/smoke128.dds",
};
const wchar_t* const kRun35[] = {
    L"data/UI/skipall0.png",
    L"data/UI/skipall1.png",
    L"data/UI/skipall2.png",
};
// By far the longest run, 34 files against 3 in the run before it, yet it moves the progress by a
// single step like the others. The count therefore stands still longest here, at 36.
const wchar_t* const kRun36[] = {
    L"data/ce/guide/back.png",
    L"data/ce/guide/back_dark.png",
    L"data/ce/guide/home0.png",
    L"data/ce/guide/home1.png",
    L"data/ce/guide/home2.png",
    L"data/ce/guide/prev0.png",
    L"data/ce/guide/prev1.png",
    L"data/ce/guide/prev2.png",
    L"data/ce/guide/character.png",
    L"data/ce/branding/ce_sign.png",
    L"data/Extras/bonusna.png",
    L"data/UI/glow_particle_dark.png",
    L"data/UI/New_particle_yellow_solid.png",
    L"data/Common/dust_particle.png",
    L"data/Razavo/left0.png",
    L"data/Razavo/left1.png",
    L"data/Razavo/left2.png",
    L"data/Razavo/right0.png",
    L"data/Razavo/right1.png",
    L"data/Razavo/right2.png",
    L"data/Map/point0.png",
    L"data/Map/point1.png",
    L"data/Map/point2.png",
    L"data/Map/point3.png",
    L"data/Map/point4.png",
    L"data/Map/point5.png",
    L"data/Map/here.png",
    L"data/Map/up0.png",
    L"data/Map/up1.png",
    L"data/Map/up2.png",
    L"data/Map/down0.png",
    L"data/Map/down1.png",
    L"data/Map/down2.png",
    L"data/Map/legend.png",
};
} // namespace

// Each span takes its length from its array, so a path added to an array needs no change here. A
// new run needs its own row, and the size 28 raised both here and in the header. Steps have to
// follow on from each other, because the loader sets the count to them outright: a gap would make
// the progress jump. A row missing from the 28 would be an empty run with step 0 and would throw
// the count back to 0.
const sPreloadTextureRun kPreloadTextureRuns[28] = {
    {kRun9, 9},
    {kRun10, 10},
    {kRun11, 11},
    {kRun12, 12},
    {kRun13, 13},
    {kRun14, 14},
    {kRun15, 15},
    {kRun16, 16},
    {kRun17, 17},
    {kRun18, 18},
    {kRun19, 19},
    {kRun20, 20},
    {kRun21, 21},
    {kRun22, 22},
    {kRun23, 23},
    {kRun24, 24},
    {kRun25, 25},
    {kRun26, 26},
    {kRun27, 27},
    {kRun28, 28},
    {kRun29, 29},
    {kRun30, 30},
    {kRun31, 31},
    {kRun32, 32},
    {kRun33, 33},
    {kRun34, 34},
    {kRun35, 35},
    {kRun36, 36},
};

// Blocks until the last run is stored or the load is cancelled. A cancel leaves the group with
// whatever was loaded up to then, and nothing is returned to tell the two endings apart: a caller
// that cares asks IsCancelled itself. Without a worker the same code decodes and stores each
// picture in turn on the calling thread.
void LoadPreloadTextures(cTextureGroup& group, cLoadingProgress& progress)
{
    // One constant serves both the decode and the store, so the two cannot disagree about the
    // layout of the pixels.
    constexpr plat::PixelFormat kFormat = plat::PixelFormat::A8R8G8B8;
    for (const sPreloadTextureRun& run : kPreloadTextureRuns) {
        // Ends the walk between runs. The check inside the work leaves only that work, so without
        // this one the remaining runs would still be started and counted.
        if (progress.IsCancelled())
            return;
        // From the second run on this repeats the value the previous run ended with: run 9 ends by
        // setting 10 and run 10 begins by setting 10, so the listener hears 10 twice.
        progress.Set(run.progressStep);
        // Files are read and decoded off this thread; the textures are made here, in order.
        progress.RunOffThread([&group, &progress, &run] {
            // The references captured above hold because RunOffThread returns only after the work
            // and all its posted tasks are done; run is gone once the outer loop moves on.
            for (const wchar_t* path : run.paths) {
                // Keeps a cancel in the middle of a run from costing more than the file being
                // decoded. Pictures posted before it still have their tasks run.
                if (progress.IsCancelled())
                    return;
                // The picture is held through a shared_ptr because std::function needs a callable
                // it can copy, and copying the pointer does not copy the pixels.
                auto picture = std::make_shared<sDecodedPicture>(cTexture::DecodePicture(path, kFormat));
                // path is captured by value, since the loop may have gone on to the next file when
                // the task runs. The task moves the pixels out of the picture, so it can do its
                // job only once.
                progress.PostToMainThread(
                    [&group, path, picture] { group.LoadDecoded(path, kFormat, std::move(*picture)); });
            }
        });
        // Also reached when the run was cut short by a cancel. After the last run the count stands
        // at 37.
        progress.Set(run.progressStep + 1);
    }
}
