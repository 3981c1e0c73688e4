#pragma once
#include <cstddef>
#include <vector>

class cGUITransform;

// The memory of the GUI manager's tween objects, made ahead. A component asks for its tween
// object in the middle of play, the first time it fades or moves; the object then takes a
// block made while the groups were built instead of allocating. As a component joins a group
// the pool makes sure it holds a block for every component alive; a deleted object's block is
// kept for the next one. One pool serves the process and lives as long as it.
class cGUITransformPool {
public:
    static cGUITransformPool& Instance();

    // Components alive, counted by the component base on every thread.
    static void ComponentMade();
    static void ComponentGone();
    static int GetLiveComponents();

    // Blocks for every component alive (made now where missing).
    void PrepareForComponents();
    // Blocks for at least count objects alive at once.
    void Reserve(size_t count);
    // A new tween object in a free block (a new block only when none is free).
    cGUITransform* Make();
    // Destroys an object made by Make and keeps its block.
    void Recycle(cGUITransform* transform);
    size_t GetBlockCount() const { return m_blocks; }
    size_t GetFreeCount() const { return m_free.size(); }

    cGUITransformPool(const cGUITransformPool&) = delete;
    cGUITransformPool& operator=(const cGUITransformPool&) = delete;

private:
    cGUITransformPool() = default;
    void AddBlock();

    std::vector<void*> m_free;
    size_t m_blocks = 0;
};
