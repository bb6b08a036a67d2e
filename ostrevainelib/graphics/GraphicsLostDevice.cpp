// A lost device: what owns device resources lets them go before the device
// is reset and makes them again afterwards, in a fixed order; the check once
// a frame, and the reset on request when the window mode changes.
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "settings/GraphicsSettings.h"
#include "system/Log.h"

namespace {

constexpr const char* kLostDeviceSource = "graphics";
// How long the first frame of a loss waits.
constexpr int32_t kLostDeviceSleepMs = 1000;

}  // namespace

void CGraphics::ReleaseDeviceResources() {
    for (auto& [name, type] : m_fonts)
        if (type) type->OnLostDevice();
    m_effectHandler->OnLostDevice();
    if (m_shadowsSupported) ReleaseShadowResources();
    for (auto& [name, type] : m_spriteTypes)
        if (type) type->OnLostDevice();
    for (auto& [name, type] : m_objectTypes)
        if (type) type->OnLostDevice();
    // A listener may not add or remove listeners from here: walked by index.
    for (size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnLostDevice();
    // The back buffer belongs to the device itself here: nothing is kept to let go.
}

void CGraphics::RestoreDeviceResources(bool statesBeforeShadows) {
    for (auto& [name, type] : m_fonts)
        if (type) type->OnResetDevice();
    m_effectHandler->OnResetDevice();
    if (statesBeforeShadows) SetDefaultRenderStates();
    if (m_shadowsSupported) CreateShadowResources();
    if (!statesBeforeShadows) SetDefaultRenderStates();
    for (auto& [name, type] : m_spriteTypes)
        if (type) type->OnResetDevice();
    for (auto& [name, type] : m_objectTypes)
        if (type) type->OnResetDevice();
    for (size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnResetDevice();
    m_wasReset = true;
    m_deviceReady = true;
    SetDefaultRenderStates();
}

bool CGraphics::CheckLostDevice() {
    const EDeviceResult result = m_device->TestCooperativeLevel();
    if (result == DEVICE_OK) {
        m_deviceReady = true;
        return true;
    }
    if (m_deviceReady) {
        // The loss is new: give the system a moment, draw nothing.
        if (m_sleep) m_sleep(kLostDeviceSleepMs);
        m_deviceReady = false;
        return false;
    }
    if (result != DEVICE_NOT_RESET) return false;
    ReleaseDeviceResources();
    // A failed reset is tried again, whole, at the next frame.
    if (!m_device->Reset(*m_presentParameters)) return false;
    RestoreDeviceResources(false);
    // The first frame drawn after a recovery is the next one.
    return false;
}

bool CGraphics::Reset(int32_t width, int32_t height, int32_t refreshRate, bool fullScreen) {
    ReleaseDeviceResources();
    SPresentParameters& present = *m_presentParameters;
    if (fullScreen) {
        present.windowed = false;
        present.backBufferWidth = width;
        present.backBufferHeight = height;
        present.refreshRate = refreshRate;
    } else {
        // The back buffer keeps its size.
        present.windowed = true;
        present.refreshRate = 0;
    }
    present.vsync = m_settings->GetVsync();
    if (!m_device->Reset(present)) {
        // The device names no error code of its own: the general failure's.
        LogLine(LOG_OSTREVAINE_ERROR, kLostDeviceSource, 90) << "Reset failed.  HRESULT: " << -2147467259 << "   "
                                                              << "E_FAIL" << "\n";
        return false;
    }
    LogLine(LOG_KERNEL_RELEASE, kLostDeviceSource, 94) << "Reset occurred.\n";
    RestoreDeviceResources(true);
    return true;
}
