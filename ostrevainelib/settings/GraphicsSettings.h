#pragma once
// The "graphics" block of the user settings: the user's display and renderer
// choices, and what the hardware probe learns about the machine. The system
// settings own one, read it with the rest of settings.txt and probe right
// after reading.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Exception.h"
#include "data/Persistent.h"

class CGraphicsProbe;
struct SProbeDeviceCaps;

// No graphics device can be made: the text is the message for the person
// running the program, who ends it.
class CGraphicsDeviceFailure : public CException {
public:
    CGraphicsDeviceFailure(int line, std::string file, std::string message)
        : CException(line, std::move(file), std::move(message)) {}
};

// A usable display size with the refresh rates offered for it, in the
// adapter's order.
struct SDisplayModeEntry {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> refreshRates;

    bool operator==(const SDisplayModeEntry&) const = default;
};

// A row of the multisample table: whether the adapter renders with that many
// samples, and its highest quality level.
struct SMultisampleInfo {
    int32_t samples = 0;
    bool supported = false;
    int32_t highestQuality = 0;
};

class CGraphicsSettings : public CPersistent {
public:
    // Device-creation behaviour flags the probe chooses between.
    static constexpr int32_t kHardwareVertexProcessing = 64;
    static constexpr int32_t kSoftwareVertexProcessing = 32;

    static constexpr int32_t kMinimumWidth = 1024;
    static constexpr int32_t kMinimumHeight = 768;
    static constexpr int32_t kSmallestShadowSize = 256;
    static constexpr int32_t kLargestShadowSize = 4096;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Checks the display hardware through the installed probe against the
    // values read, logging what it finds, and corrects the values. Without a
    // probe (no display) nothing is asked and nothing changes. Throws
    // CGraphicsDeviceFailure when no test device can be made.
    virtual void ProbeHardware();
    // Whether the last probe found the graphics system and a test device
    // (the probe results are then the machine's).
    bool HasProbed() const { return m_probed; }

    // The usable display modes of adapter 0 from the probe (none without one),
    // each logged.
    void EnumerateModes(CGraphicsProbe* probe);
    const std::vector<SDisplayModeEntry>& GetModes() const { return m_modes; }
    void SetModes(std::vector<SDisplayModeEntry> modes) { m_modes = std::move(modes); }
    // A usable size near the one asked for, with the refresh rate chosen for
    // it (the closest to the setting, or the lowest offered); the size asked
    // for, and an error line, when no mode has its width or height.
    void SelectResolution(int32_t& width, int32_t& height, bool lowestRefresh);
    // Only when the refresh rate is 0: the lowest rate of the first mode of
    // the configured height (60 when it offers none); 0 stays without one.
    void ChooseDefaultRefreshRate();
    // The sample count when at least 2 and supported, else 0.
    int32_t GetMultisampling() const;
    // The row of a sample count (2 to 16; others clamp to the nearest row).
    static const SMultisampleInfo& GetMultisampleInfo(int32_t samples);
    // Every row unsupported, quality 0 (as before any probe).
    static void ClearMultisampleTable();

    void GetSize(int32_t& width, int32_t& height) const {
        width = m_width;
        height = m_height;
    }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void SetSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    int32_t GetRefreshRate() const { return m_refreshRate; }
    void SetRefreshRate(int32_t rate) { m_refreshRate = rate; }
    bool GetShadows() const { return m_shadows; }
    void SetShadows(bool shadows) { m_shadows = shadows; }
    int32_t GetShadowSize() const { return m_shadowSize; }
    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma) { m_gamma = gamma; }
    bool GetVsync() const { return m_vsync; }
    bool GetDebugMonitor() const { return m_debugMonitor; }
    int32_t GetAdapter() const { return m_adapter; }
    void SetVsync(bool vsync) { m_vsync = vsync; }
    // The configured sample count as read (the probe corrects it).
    int32_t GetMultisamplingSetting() const { return m_multisampling; }
    // The sample count the next start asks for (0: none).
    void SetMultisampling(int32_t samples) { m_multisampling = samples; }
    int32_t GetAnisotropicFiltering() const { return m_anisotropicFiltering; }

    // Probe results.
    int32_t GetVideoMemory() const { return m_videoMemory; }
    int32_t GetBehaviorFlags() const { return m_behaviorFlags; }
    bool HasHardwareTransformAndLighting() const { return m_hardwareTnL; }
    int32_t GetMaxAnisotropy() const { return m_maxAnisotropy; }
    int32_t GetVertexShaderVersion() const { return m_vertexShaderVersion; }
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }
    bool IsInstancingSupported() const { return m_instancing; }

    // 0 or less becomes 256, above 4096 becomes 4096, then the next power of two.
    static int32_t NormaliseShadowSize(int32_t size);

private:
    void ChooseClosestRefreshRate(const SDisplayModeEntry& entry);
    void ChooseLowestRefreshRate(const SDisplayModeEntry& entry);
    void ProbeMultisampling(CGraphicsProbe& probe, int32_t adapter);
    void LogProbeResults(const SProbeDeviceCaps& caps);

    std::vector<SDisplayModeEntry> m_modes;
    bool m_probed = false;
    // Probe results: nothing known until a probe has run.
    int32_t m_videoMemory = 0;
    int32_t m_behaviorFlags = 0;
    bool m_hardwareTnL = false;
    int32_t m_maxAnisotropy = 0;
    int32_t m_vertexShaderVersion = 0;
    int32_t m_pixelShaderVersion = 0;
    bool m_instancing = false;

    // The user's choices.
    bool m_vsync = true;
    bool m_debugMonitor = false;
    int32_t m_adapter = 0;
    int32_t m_width = kMinimumWidth;
    int32_t m_height = kMinimumHeight;
    int32_t m_refreshRate = 60;
    bool m_fullScreen = true;
    int32_t m_anisotropicFiltering = 0;
    int32_t m_multisampling = 2;
    bool m_shadows = false;
    float m_gamma = 50.0f;
    int32_t m_shadowSize = 2048;
};
