/*
 * Turns an XML element into an action object. CreateAction compares the element's name with each
 * row of a constant table, calls the matching row's factory, then sets the auto flag and lets the
 * new object load itself. A new kind needs its header included and a row in the table; the lookup
 * itself stays as it is.
 */
#include "game/framework/actions/CreateAction.h"

#include "game/framework/actions/CAnimTexture.h"
#include "game/framework/actions/CCollection.h"
#include "game/framework/actions/CDelay.h"
#include "game/framework/actions/CDialog.h"
#include "game/framework/actions/CEmit.h"
#include "game/framework/actions/CEnable.h"
#include "game/framework/actions/CFade.h"
#include "game/framework/actions/CFreeze.h"
#include "game/framework/actions/CInsertEvent.h"
#include "game/framework/actions/CMove.h"
#include "game/framework/actions/CMoveAlong.h"
#include "game/framework/actions/CMoveRel.h"
#include "game/framework/actions/CMoveTo.h"
#include "game/framework/actions/CPath.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/actions/CRepeat.h"
#include "game/framework/actions/CRoaming.h"
#include "game/framework/actions/CRotate.h"
#include "game/framework/actions/CRotateAbout.h"
#include "game/framework/actions/CRotateAboutRel.h"
#include "game/framework/actions/CRotateAboutTo.h"
#include "game/framework/actions/CRotateUVRel.h"
#include "game/framework/actions/CScale.h"
#include "game/framework/actions/CScaleAbout.h"
#include "game/framework/actions/CSequence.h"
#include "game/framework/actions/CShake.h"
#include "game/framework/actions/CSpriteAnimation.h"
#include "game/framework/actions/CStart.h"
#include "game/framework/actions/CTilt.h"
#include "game/framework/actions/CZoom.h"
#include "game/framework/actions/actionUtils.h"

#include <tinyxml2.h>


namespace Actions {

namespace {

// A constructor has no address to store, so each class gets a small function instead. All of them
// return IAction*, which gives every row of the table the same pointer type.
template <class T>
IAction* Make()
{
    return new T();
}

struct sKind {
    // The name as written in the XML, which can differ from the class name: "sendevent" makes a
    // CInsertEvent and "emitter" a CEmit.
    const char* name;
    IAction* (*make)();
};

// Every kind the action files may name.
constexpr sKind kKinds[] = {
    {"sequence", &Make<CSequence>},
    {"collection", &Make<CCollection>},
    {"repeat", &Make<CRepeat>},
    {"move", &Make<CMove>},
    {"moveto", &Make<CMoveTo>},
    {"moverel", &Make<CMoveRel>},
    {"movealong", &Make<CMoveAlong>},
    {"path", &Make<CPath>},
    {"zoom", &Make<CZoom>},
    {"shake", &Make<CShake>},
    {"rotate", &Make<CRotate>},
    {"rotateabout", &Make<CRotateAbout>},
    {"rotateaboutrel", &Make<CRotateAboutRel>},
    {"rotateaboutto", &Make<CRotateAboutTo>},
    {"rotateuvrel", &Make<CRotateUVRel>},
    {"scale", &Make<CScale>},
    {"scaleabout", &Make<CScaleAbout>},
    {"fade", &Make<CFade>},
    {"tilt", &Make<CTilt>},
    {"animtexture", &Make<CAnimTexture>},
    {"sendevent", &Make<CInsertEvent>},
    {"spriteanim", &Make<CSpriteAnimation>},
    {"emitter", &Make<CEmit>},
    {"roaming", &Make<CRoaming>},
    {"enable", &Make<CEnable>},
    {"start", &Make<CStart>},
    {"delay", &Make<CDelay>},
    {"dialog", &Make<CDialog>},
    {"play", &Make<CPlay>},
    {"freeze", &Make<CFreeze>},
};

// ASCII letters only: the kind names are plain words, whatever the process locale is.
bool SameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        // Shifts a capital to its small letter, so 'Z' (90) becomes 90 - 65 + 97 = 122, 'z'. Other
        // characters are compared as they are.
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        // Also stops at the end of the shorter name: "move" against "moveto" compares the
        // terminator with 't' and fails. A prefix therefore never matches, and the order of the
        // table's rows does not matter.
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
}

} // namespace

IAction* CreateAction(const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    const char* name = element->Attribute("name");
    if (!name)
        return nullptr;
    for (const sKind& kind : kKinds) {
        if (!SameName(kind.name, name))
            continue;
        IAction* action = kind.make();
        // Read here for every kind and set before Load, so an override of Load need not handle it
        // and can already rely on it.
        action->SetAuto(AttrBool(element, "auto", false));
        action->Load(element);
        return action;
    }
    return nullptr;
}

} // namespace Actions
