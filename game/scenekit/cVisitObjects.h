#pragma once
#include "Engine/dev/core/CallbackTarget.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// What one visit of a scene makes and nothing outlives: swarms, dust, ripples, creatures,
// sequence players and the like. Each object is made here and lives until End, which the
// scene kit calls from Release before the scene's groups go: objects that call themselves back
// are cancelled first, then all are destroyed, the last made first. A scene never ends them
// itself, so leaving at any moment leaves nothing of the visit running.
class cVisitObjects {
public:
    cVisitObjects() = default;
    cVisitObjects(const cVisitObjects&) = delete;
    cVisitObjects& operator=(const cVisitObjects&) = delete;
    ~cVisitObjects() { End(); }

    template <class T, class... Args>
    T& Make(Args&&... args)
    {
        auto held = std::make_unique<tHeld<T>>(std::forward<Args>(args)...);
        T& object = held->object;
        m_objects.push_back(std::move(held));
        return object;
    }

    void End()
    {
        for (auto& held : m_objects)
            held->Cancel();
        while (!m_objects.empty())
            m_objects.pop_back();
    }

    int GetCount() const { return static_cast<int>(m_objects.size()); }

private:
    struct iHeld {
        virtual ~iHeld() = default;
        virtual void Cancel() = 0;
    };
    template <class T>
    struct tHeld : iHeld {
        template <class... Args>
        explicit tHeld(Args&&... args) : object(std::forward<Args>(args)...)
        {
        }
        void Cancel() override
        {
            if constexpr (std::is_base_of_v<CallbackTarget, T>)
                object.CancelAllCallbacks();
        }
        T object;
    };

    std::vector<std::unique_ptr<iHeld>> m_objects;
};
