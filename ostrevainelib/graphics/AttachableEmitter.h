#pragma once
// What a unit model's animation asks of an effect it attaches at a locator
// (smoke, fire, muzzle flashes): to start emitting in a mode with a number
// of particles. The attach kinds map to the modes: 0 -> mode 1 with 72
// particles, 1 -> 2 with 72, 5 -> 5 with 48, 4 -> 6 with 3; other kinds
// start nothing. Particle objects derive from it beside their 3D base (their
// own start, e.g. Init(mode, count), behind it). At the animation's effect
// start frame an attached C3dVisibleObject is told Trigger().
#include <cstdint>

class CAttachableEmitter {
public:
    virtual ~CAttachableEmitter() = default;
    virtual void StartAtLocator(int32_t mode, int32_t count) = 0;
};
