#pragma once

#include <memory>

// Owns the single object of type T that a subsystem hands out through its own
// Get/Destroy functions: the object is made with T's default constructor on
// first use, freed by Destroy(), and made afresh when asked for again. There
// is one owner per type in the whole program; an object never asked for is
// never made. Left alive, it is freed at exit like any function-local static.
template <class T>
class CSingletonOwner {
public:
    CSingletonOwner() = delete;

    static T& Get() {
        std::unique_ptr<T>& object = Slot();
        if (!object) object = std::make_unique<T>();
        return *object;
    }

    static void Destroy() { Slot().reset(); }

    static bool Exists() { return Slot() != nullptr; }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> object;
        return object;
    }
};
