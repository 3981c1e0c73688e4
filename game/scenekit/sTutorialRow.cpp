/*
 * Translates a scene's tutorial row into the record that describes the panel. FillTutorialParams
 * resets the record, then copies plain values as they are, while text keys go through the string
 * table and file names through TextureOf. Both look-ups turn a null name into a null pointer, so
 * optional parts need no checks in the main function.
 */
#include "game/scenekit/sTutorialRow.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cTextureGroup.h"

namespace {

const wchar_t* Text(const cStringTable& texts, const wchar_t* key)
{
    return key ? texts.Get(key) : nullptr;
}

cTexture* TextureOf(const TutorialTextureOf& textureOf, const wchar_t* file)
{
    if (!file)
        return nullptr;
    // Calling an empty std::function would throw, so the default nullptr is tested here and sends
    // the file to FindTexture instead.
    return textureOf ? textureOf(file) : FindTexture(file);
}

void FillFrames(cTexture* (&frames)[TutorialStepParams::kFrames], const sTutorialAnimRow& row,
                const TutorialTextureOf& textureOf)
{
    // Writes every slot, so a row with fewer files than kFrames leaves null in the rest.
    for (int i = 0; i < TutorialStepParams::kFrames; ++i)
        frames[i] = TextureOf(textureOf, row.files[i]);
}

} // namespace

void FillTutorialParams(TutorialStepParams& step, const sTutorialRow& row, const cStringTable& texts,
                      const TutorialTextureOf& textureOf)
{
    // Clears the whole record first, so a step reused from an earlier panel keeps none of its
    // values, including fields that the row does not cover.
    step = TutorialStepParams{};
    step.panelX = row.panelX;
    step.panelY = row.panelY;
    step.body = Text(texts, row.bodyKey);
    step.bodyX = row.bodyX;
    step.bodyY = row.bodyY;
    step.bodyFont = row.bodyFont;
    step.second = Text(texts, row.secondKey);
    step.secondX = row.secondX;
    step.secondY = row.secondY;

    FillFrames(step.anim1Frames, row.anim1, textureOf);
    step.anim1X = row.anim1.x;
    step.anim1Y = row.anim1.y;
    step.anim1Duration = row.anim1.duration;
    step.anim1Scale = row.anim1.scale;
    FillFrames(step.anim2Frames, row.anim2, textureOf);
    step.anim2X = row.anim2.x;
    step.anim2Y = row.anim2.y;
    step.anim2Duration = row.anim2.duration;
    step.anim2Scale = row.anim2.scale;

    step.marker1 = TextureOf(textureOf, row.marker1.file);
    step.marker1X = row.marker1.x;
    step.marker1Y = row.marker1.y;
    step.marker2 = TextureOf(textureOf, row.marker2.file);
    step.marker2X = row.marker2.x;
    step.marker2Y = row.marker2.y;

    step.title = Text(texts, row.titleKey);
    step.titleY = row.titleY;
    step.yesEvent = row.yesEvent;
    step.yesX = row.yesX;
    step.yesY = row.yesY;
    step.noEvent = row.noEvent;
    step.noX = row.noX;
    step.noY = row.noY;
    step.showSkip = row.showSkip;
    step.onTop = row.onTop;
    step.passesInput = row.passesInput;
}
