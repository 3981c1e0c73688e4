#pragma once

class iResource;

// Keeps a borrowed resource (a picture another screen lent by name) from being released while
// the holder may still show it, though its owner has handed it back. Copies hold it too.
class cResourceHold {
public:
    cResourceHold() = default;
    explicit cResourceHold(const iResource* resource) { Reset(resource); }
    ~cResourceHold() { Reset(nullptr); }
    cResourceHold(const cResourceHold& other) { Reset(other.m_resource); }
    cResourceHold& operator=(const cResourceHold& other);
    cResourceHold(cResourceHold&& other) noexcept : m_resource(other.m_resource) { other.m_resource = nullptr; }
    cResourceHold& operator=(cResourceHold&& other) noexcept;

    // Holds this one (null: none) and lets go of the one held before.
    void Reset(const iResource* resource);
    const iResource* Get() const { return m_resource; }

private:
    const iResource* m_resource = nullptr;
};
