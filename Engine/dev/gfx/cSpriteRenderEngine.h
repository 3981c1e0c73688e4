#pragma once
#include "Engine/dev/gfx/cDrawnPictures.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/iResource.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Math.h"

#include <vector>

// Turns a frame's worth of queued draw records into one vertex upload and one draw per run of
// records that share texture and render states, in queue order (queue order is draw order).
// A record with a text drawer splits the runs and draws its text at that place. An optional
// layer transform zooms and shifts a range of layers (screen shake and zoom effects).
//
// Memory is taken only by Reserve (and by the queue growing past its capacity); a steady frame
// allocates nothing.
class cSpriteRenderEngine : public iResource {
public:
    static constexpr int kInitialQuads = 0x4000;
    static constexpr int kGrowth = 4096;

    cSpriteRenderEngine();
    ~cSpriteRenderEngine() override;

    bool HasVertexBuffer() const { return m_hasVertexBuffer; }
    // Room for quadCount records, keeping the queued ones that fit; reported and ignored for
    // quadCount <= 0.
    void Reserve(int quadCount);
    // Appends a record. Dropped while there is no room (only before the first Reserve); the
    // queue grows by kGrowth when it has just become full.
    void Queue(const cSpriteQuad* quad);
    // The component (and its group) whose Render queues the records from now on; null: none.
    void SetQueueOwner(const iGUIComponent* owner, const cGUIMenu* group)
    {
        m_owner = owner;
        m_ownerGroup = group;
    }
    const iGUIComponent* GetQueueOwner() const { return m_owner; }
    const cGUIMenu* GetQueueOwnerGroup() const { return m_ownerGroup; }
    // The next batch drawn (up to the queue's clearing) is kept in GetDrawnPictures; asked for
    // where a player's view is checked, never per frame.
    void KeepNextBatch()
    {
        m_keepNext = true;
        m_kept = false;
        m_drawn.Clear();
    }
    // True from KeepNextBatch until that batch has been drawn and cleared.
    bool IsKeepPending() const { return m_keepNext; }
    // What the last kept batch showed: empty before any.
    const cDrawnPictures& GetDrawnPictures() const { return m_drawn; }
    void SetLayerTransform(int firstLayer, int lastLayer, float zoom, plat::Vec2 offset);
    int GetLayerTransformFirst() const { return m_firstLayer; }
    int GetLayerTransformLast() const { return m_lastLayer; }
    float GetLayerTransformZoom() const { return m_zoom; }
    plat::Vec2 GetLayerTransformOffset() const { return m_offset; }
    // Draws the queue through the device: origin is the camera's eye, view its view matrix.
    void DrawBatch(const plat::Vec3& origin, const plat::Matrix& view);
    // Empties the queue (done by the owner after each DrawBatch).
    void ClearQueue();
    // Back to the values the device's fixed states leave.
    void ResetStateCache();

    int GetCapacity() const { return m_capacity; }
    int GetQueuedCount() const { return m_count; }
    const cSpriteQuad* GetQueued(int i) const;
    // The runs of the last DrawBatch: (first record, number of records; 0 for a text record).
    struct sRun {
        const cSpriteQuad* first = nullptr;
        int count = 0;
        bool unfaded = true; // every record's colour has alpha 255
        // Set when the run's pictures have transparent margins its draw leaves out: only the
        // target's pixels inside clip can change.
        bool clipped = false;
        plat::Rect clip;
    };
    int GetRunCount() const { return m_runCount; }
    const sRun& GetRun(int i) const { return m_runs[static_cast<size_t>(i)]; }

    void OnLostDevice() override {}
    void Release() override;
    void OnResetDevice() override {}

private:
    struct sStateCache {
        int addressMode = 3;
        int srcBlend = 5;
        int destBlend = 6;
        int colourOp = 4;
        int colourArg1 = 2;
        int colourArg2 = 0;
        plat::TextureId texture = 0;
        int filter = 2;
    };

    struct sPlacement {
        plat::Vec3 base;
        plat::Vec3 depth;
        plat::Vec3 right;
        plat::Vec3 up;
    };
    // Where the four corners of the quad's rectangle (or of a part of it: x0..x1 across, y0..y1
    // bottom to top, turned as the whole quad turns) lie in the world.
    void Corners(const cSpriteQuad& quad, float x0, float x1, float y0, float y1, const sPlacement& at,
                 plat::Vec3 p[4]) const;
    void WriteQuad(const cSpriteQuad& quad, plat::Vertex* out, const sPlacement& at) const;

    // The target pixels a run can change, gathered while its vertices are written.
    struct sReach {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        bool any = false;     // some pixel at all
        bool trimmed = false; // some record left a transparent margin out
        bool unknown = false; // a corner at or behind the eye: no limit
    };
    struct sTarget {
        plat::Matrix transform; // world to clip space
        float width = 0.0f;
        float height = 0.0f;
        bool known = false;
    };
    void Reach(const cSpriteQuad& quad, const plat::Vertex* written, const sPlacement& at, const sTarget& target,
               bool normalBlend, sReach& reach) const;
    static void ClipOf(const sReach& reach, const sTarget& target, sRun& run);

    int m_firstLayer = -100;
    int m_lastLayer = -100;
    float m_zoom = 1.0f;
    plat::Vec2 m_offset;

    std::vector<const cSpriteQuad*> m_queue;
    struct sOwner {
        const iGUIComponent* component = nullptr;
        const cGUIMenu* group = nullptr;
    };
    std::vector<sOwner> m_owners; // beside m_queue
    const iGUIComponent* m_owner = nullptr;
    const cGUIMenu* m_ownerGroup = nullptr;
    bool m_keepNext = false;
    bool m_kept = false;
    cDrawnPictures m_drawn;
    int m_capacity = 0;
    int m_count = 0;
    std::vector<sRun> m_runs;
    std::vector<sReach> m_reach;
    int m_runCount = 0;
    std::vector<plat::Vertex> m_vertices;
    bool m_hasVertexBuffer = false;
    sStateCache m_cache;
};
