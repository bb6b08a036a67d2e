// The menu's screenshots: F11 asks for one, the frame's render reads the
// picture it built from the back buffer right before it is presented (the
// device keeps no readable front buffer), and the next frame writes it as
// the first free "Screenshots\KT7_<n>.png". A notice follows for a moment.
#include <string>
#include <utility>

#include "core/Path.h"
#include "frontend/FrontEnd.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// The step that failed and why, on the system and the system error log.
void LogFrontEndShotFailure(const std::string& step, const std::string& reason) {
    LogLine(LOG_KERNEL_RELEASE, "frontend", 20) << "Failed taking screenshot: " << reason;
    LogLine(LOG_OSTREVAINE_ERROR, "frontend", 21) << "Screenshot error.  " << step << reason;
}

}  // namespace

int32_t& CFrontEnd::ScreenshotCooldown() {
    static int32_t cooldown = 0;
    return cooldown;
}

int32_t& CFrontEnd::ScreenshotNoticeCountdown() {
    static int32_t countdown = 0;
    return countdown;
}

int32_t CFrontEnd::FindFreeScreenshotNumber() {
    CSystem* system = GetSystem();
    if (!system) return 0;
    for (int32_t n = 1; n <= kScreenshotNumbers; ++n)
        if (!system->FileExists(kScreenshotPrefix + std::to_string(n) + ".png")) return n;
    return 0;
}

void CFrontEnd::ReadScreenshotFrame() {
    if (!m_screenshotRequested || ScreenshotCooldown() != 0) return;
    CGraphics* graphics = GetGraphics();
    m_shotRead = true;
    m_shotPixels.clear();
    m_shotFailure.clear();
    if (!graphics || !graphics->GetDevice().ReadBackBuffer(m_shotPixels, m_shotWidth, m_shotHeight) ||
        m_shotWidth <= 0 || m_shotHeight <= 0 ||
        m_shotPixels.size() != static_cast<size_t>(m_shotWidth) * static_cast<size_t>(m_shotHeight))
        m_shotFailure = "the device keeps no readable picture";
}

void CFrontEnd::TakeScreenshot() {
    int32_t& cooldown = ScreenshotCooldown();
    if (m_screenshotRequested && cooldown == 0) {
        const int32_t n = FindFreeScreenshotNumber();
        if (n == 0) {
            // Every name is taken: the request goes, instead of 9,999 names
            // being tried again in every frame.
            LogLine(LOG_KERNEL_RELEASE, "frontend", 22)
                << "Screenshot not taken: every name up to " << kScreenshotPrefix << kScreenshotNumbers << ".png is taken";
            m_screenshotRequested = false;
            m_shotRead = false;
            m_shotPixels.clear();
            return;
        }
        const std::string path = kScreenshotPrefix + std::to_string(n) + ".png";
        if (CSystem* system = GetSystem()) system->CreateDirectories(kScreenshotFolder);
        if (!m_shotRead) {
            LogFrontEndShotFailure("ReadBackBuffer failed: ", "the frame was not drawn");
        } else if (!m_shotFailure.empty()) {
            LogFrontEndShotFailure("ReadBackBuffer failed: ", m_shotFailure);
        } else if (!WriteArgbPng(ResolvePath(path), m_shotPixels, m_shotWidth, m_shotHeight)) {
            LogFrontEndShotFailure("PNG write failed: ", "the file " + path + " cannot be written");
        } else {
            LogLine(LOG_KERNEL_RELEASE, "frontend", 23) << "Screenshot taken: " << path;
        }
        m_shotRead = false;
        m_shotPixels.clear();
        cooldown = kScreenshotCooldown;
        m_screenshotNotice = true;
    }
    m_screenshotRequested = false;
    if (cooldown > 0) --cooldown;
}
