/*
 * Turns a figure of stars and lines in model space and shows it through flat GUI windows. Start
 * creates a pool of hidden line windows and the dust windows; AddPoint and AddLine then fill the
 * lists and show windows that already exist. SetRotation rebuilds the world matrix and places the
 * points first and the lines after, because a line reads the placed positions of its two points.
 * Lines hold raw pointers to points, so the lines are cleared before the points.
 */
#include "game/scenes/scene49/cScene49.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

#include <cmath>
#include <string>

using View = cScene49::CSO3DView;

namespace {

constexpr int kFilterLinear = 2;
constexpr int kDustLayer = 0;
constexpr float kLineAlpha = 0.8f;
// Holds only until PlaceLine stretches the window to its line.
constexpr float kPoolWindowSize = 0.025f;
constexpr float kDustAlphaFactor = 0.5f;
constexpr int kDustAlphaOwner = 0;
constexpr const wchar_t* kLineTexture = L"data/Scene49/line.png";
constexpr const char* kDustTexture = "butterfly_14.png";

cTexture* LoadViewTexture(iScene* scene, const std::wstring& path)
{
    if (!scene)
        return &GetNullTexture();
    scene->GetTextures().Load(path.c_str());
    return scene->GetTextures().Find(path.c_str());
}

} // namespace

void View::Start()
{
    Init3D(ToScenePoint(640, 384));
    MakeDust();
}

void View::Stop()
{
    ClearLines();
    m_points.clear();
    ClearLines();
}

void View::Init3D(Vec2 centre)
{
    // The depth of this translation is never read.
    m_base = plat::MatrixTranslation(centre.x, centre.y, 0.0f);
    m_rotation = plat::MatrixIdentity();
    CreateLinePool();
    // Needed even for no turn: m_world is computed in SetRotation and nowhere else here.
    SetRotation(0.0f, 0.0f, 0.0f);
}

void View::CreateLinePool()
{
    cGUIManager* gui = cGUIManager::Instance();
    iScene* scene = GetOwnerScene();
    if (gui && scene) {
        cTexture* texture = LoadViewTexture(scene, kLineTexture);
        for (int i = 0; i < kMaxLines; ++i) {
            cWindow* window = gui->AddWindow(scene->GetSceneGuid());
            // A pool cut short does no harm later: AddLine finds no window under the lacking
            // number and returns null.
            if (!window)
                break;
            window->Init(kLineLayer, kLinePoolFirst + i, texture, {0.0f, 0.0f}, {kPoolWindowSize, kPoolWindowSize});
            window->SetFilter(kFilterLinear);
            window->SetVisible(false);
            window->SetAlpha(0.0f);
        }
    }
    ClearLines();
}

void View::MakeDust()
{
    cGUIManager* gui = cGUIManager::Instance();
    auto* scene = dynamic_cast<iFrameworkScene*>(GetOwnerScene());
    if (!gui || !scene)
        return;
    cTexture* texture = LoadViewTexture(scene, scene->MakePath(kDustTexture));
    for (int i = 0; i < kDustCount; ++i) {
        cWindow* window = gui->AddWindow(scene->GetSceneGuid());
        if (!window)
            return;
        // One random side serves as width and height, so the dust is square; the cast drops the
        // fraction, 8.9 becoming 8 pixels.
        const int side = static_cast<int>(RandomRange(8.0f, 64.0f));
        window->Init(kDustLayer, kDustFirst + i, texture, ToScenePoint(0, 0), pixelSizeToWorld(side, side));
        window->SetFilter(kFilterLinear);
        window->SetVisible(false);
        window->SetEnabled(false);
        window->SetAlpha(0.0f);
        window->AddAlphaMultiplier(kDustAlphaFactor, kDustAlphaOwner);
    }
}

// Hides the windows but keeps them, so the next AddLine starts again at the front of the pool.
void View::ClearLines()
{
    for (const auto& line : m_lines)
        if (line->window)
            line->window->SetVisible(false);
    m_lines.clear();
}

void View::Clear()
{
    ClearLines();
    for (const auto& point : m_points)
        if (point->window)
            point->window->SetVisible(false);
    m_points.clear();
}

// Does not place the point: that waits for UpdatePoints. Add the points, call SetRotation or
// UpdatePoints, then add lines. The returned pointer stays good while the list grows, since each
// point is its own allocation.
View::Point* View::AddPoint(iGUIComponent* window, float x, float y, float z)
{
    auto point = std::make_unique<Point>();
    point->model = {x, y, z};
    point->own = plat::MatrixTranslation(x, y, z);
    point->window = window;
    if (window)
        window->SetVisible(true);
    m_points.push_back(std::move(point));
    return m_points.back().get();
}

View::Line* View::AddLine(Point* a, Point* b)
{
    if (static_cast<int>(m_lines.size()) >= kMaxLines || !a || !b)
        return nullptr;
    // Lines are removed only all together, so the list's size numbers the next free window: with 3
    // lines it is kLinePoolFirst + 3.
    const int id = kLinePoolFirst + static_cast<int>(m_lines.size());
    iGUIComponent* window = Window(id);
    if (!window)
        return nullptr;
    // A reused window may still carry its last line's alpha; zeroing it before it is shown
    // prevents a flash ahead of the fade.
    window->SetAlpha(0.0f);
    window->SetVisible(true);
    window->GetTransform()->Fade(0.0f, kLineAlpha, 1.0f, -1, 0, 0.0f, false);
    auto line = std::make_unique<Line>();
    line->a = a;
    line->b = b;
    line->window = window;
    line->windowId = id;
    PlaceLine(*line);
    m_lines.push_back(std::move(line));
    return m_lines.back().get();
}

// The angles are absolute, not added to the last rotation.
void View::SetRotation(float angleX, float angleY, float angleZ)
{
    m_rotation = plat::MatrixRotationX(angleX) * plat::MatrixRotationY(angleY) * plat::MatrixRotationZ(angleZ);
    // The move to the centre comes last; done before the turn, it would swing the whole figure
    // round the origin.
    m_world = plat::MatrixScaling(0.5f, 0.5f, 0.5f) * m_rotation * m_base;
    UpdatePoints();
}

void View::UpdatePoints()
{
    for (const auto& point : m_points) {
        // The point's own translation doubles its position before the halving: what is left is
        // the model position turned and moved to the centre.
        point->combined = point->own * m_world;
        const plat::Vec3 at = plat::Vec3TransformCoord({point->model.x, point->model.y, point->model.z}, point->combined);
        point->placed = {at.x, at.y, at.z};
        if (point->window)
            point->window->SetCentre({at.x, at.y});
    }
    UpdateLines();
}

void View::UpdateLines()
{
    for (const auto& line : m_lines)
        PlaceLine(*line);
}

// A strip from a' to b': its top-left corner at a', turned about a'.
void View::PlaceLine(const Line& line)
{
    if (!line.window || !line.a || !line.b)
        return;
    // For a' (0, 0) and b' (0.3, 0.4) the strip is 0.5 long and turned by atan2(0.4, 0.3), about
    // 0.927 radians. atan2 also copes with a vertical line, where a plain quotient would divide by
    // zero.
    const Vec2 a{line.a->placed.x, line.a->placed.y};
    const Vec2 b{line.b->placed.x, line.b->placed.y};
    line.window->SetSize({distance2D(a, b), kLineHeight});
    line.window->SetPosition(a);
    line.window->SetRotationAboutPivot(std::atan2(b.y - a.y, b.x - a.x), a);
}

// Gives null when the GUI, the scene, its group or the component is lacking, so callers must
// check.
iGUIComponent* View::Window(int id) const
{
    cGUIManager* gui = cGUIManager::Instance();
    const iScene* scene = GetOwnerScene();
    cGUIMenu* group = gui && scene ? gui->FindGroup(scene->GetSceneGuid()) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}
