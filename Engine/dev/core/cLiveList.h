#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// A list of pointers that may be walked while the walked code adds and removes entries.
// Handlers run nested inside each other, so a cartridge may remove itself or others from
// inside its own Update or OnEvent; every running walk (nested ones too) is told about a
// removal so it neither skips the next entry nor visits a removed one. The walk cursors live
// in a small stack that keeps its capacity, so walking allocates nothing in steady use.
template <class T>
class cLiveList {
public:
    cLiveList() { m_walks.reserve(8); }
    cLiveList(const cLiveList&) = delete;
    cLiveList& operator=(const cLiveList&) = delete;

    void Reserve(std::size_t n) { m_items.reserve(n); }
    std::size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    T operator[](std::size_t i) const { return m_items[i]; }

    bool Contains(T item) const { return IndexOf(item) != kNone; }

    std::size_t IndexOf(T item) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? kNone : static_cast<std::size_t>(it - m_items.begin());
    }

    void Append(T item) { m_items.push_back(item); }

    // Removes the first entry equal to item; false when there is none.
    bool Remove(T item)
    {
        std::size_t i = IndexOf(item);
        if (i == kNone)
            return false;
        RemoveAt(i);
        return true;
    }

    void RemoveAt(std::size_t i)
    {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        for (Walk& w : m_walks) {
            if (i < w.next)
                --w.next;
            if (i < w.end)
                --w.end;
        }
    }

    void Clear()
    {
        m_items.clear();
        for (Walk& w : m_walks)
            w.next = w.end = 0;
    }

    // Visits entries in order as the list stands at each step: removed entries are not
    // visited any more, entries appended during the walk are.
    template <class F>
    void ForEachLive(F&& visit)
    {
        Walker walker(*this, kNone);
        while (m_walks[walker.depth].next < m_items.size())
            visit(m_items[m_walks[walker.depth].next++]);
    }

    // Visits only the entries present when the walk began (minus those removed meanwhile).
    template <class F>
    void ForEachPresent(F&& visit)
    {
        Walker walker(*this, m_items.size());
        for (;;) {
            Walk& w = m_walks[walker.depth];
            if (w.next >= w.end || w.next >= m_items.size())
                break;
            visit(m_items[w.next++]);
        }
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

private:
    struct Walk {
        std::size_t next;
        std::size_t end;
    };
    // Pushes a walk cursor on construction and pops it however the walk ends.
    struct Walker {
        Walker(cLiveList& list, std::size_t end)
            : owner(list)
            , depth(list.m_walks.size())
        {
            owner.m_walks.push_back({0, end});
        }
        ~Walker() { owner.m_walks.pop_back(); }
        Walker(const Walker&) = delete;
        Walker& operator=(const Walker&) = delete;
        cLiveList& owner;
        std::size_t depth;
    };

    std::vector<T> m_items;
    std::vector<Walk> m_walks;
};
