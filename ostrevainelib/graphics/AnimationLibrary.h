#pragma once
// The graphics' library of animations read from model files: the first
// FindAnimation of a name reads that file's animation sets into a controller
// kept under the name, which skinned models and their types take sets from.
// A file that cannot be read, or holds no animation set, gives null (one
// error line) and is not read again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnimationController;
class CGraphicsDevice;

class CAnimationLibrary {
public:
    CAnimationLibrary();
    ~CAnimationLibrary();
    CAnimationLibrary(const CAnimationLibrary&) = delete;
    CAnimationLibrary& operator=(const CAnimationLibrary&) = delete;

    // The device and a value the library keeps for its users (unused so far).
    void SetDevice(CGraphicsDevice* device, int32_t value) {
        m_device = device;
        m_value = value;
    }
    CGraphicsDevice* GetDevice() const { return m_device; }

    // The controller holding the sets of the named file (a path as the data
    // names it), read on the first request; null when it cannot be had.
    CAnimationController* FindAnimation(const std::string& name);
    // Names read so far (those that failed too), in the order first asked.
    const std::vector<std::string>& GetNames() const { return m_names; }
    // Forgets every controller.
    void Clear();

private:
    // Name to 1-based index into the controllers; 0: asked for, none.
    std::map<std::string, size_t> m_index;
    std::vector<std::unique_ptr<CAnimationController>> m_controllers;
    std::vector<std::string> m_names;
    CGraphicsDevice* m_device = nullptr;
    int32_t m_value = 0;
};
