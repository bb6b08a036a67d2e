#pragma once
// The process-wide graphics object. So far only what the main loop asks of
// it: whether the device can be drawn on. None exists until the graphics
// core installs one; the main loop then treats the device as ready.
#include <memory>

class CGraphics {
public:
    virtual ~CGraphics() = default;
    // False from a lost device until it has been reset.
    virtual bool IsDeviceReady() const { return m_deviceReady; }

protected:
    bool m_deviceReady = true;
};

// The process-wide graphics object, or null when none exists yet.
CGraphics* GetGraphics();
// Installs the graphics object (deleting the one before); null removes it.
void SetGraphics(std::unique_ptr<CGraphics> graphics);
