#pragma once
// What the program installs of the GL back end: the maker of GL devices and
// the GL hardware probe. Only the program's entry (source/main) and tools
// that draw include this; the engine and the game reach both through the
// interfaces they are installed behind.
#include <memory>
#include <string>
#include <vector>

#include "settings/GraphicsProbe.h"

class CGraphicsDevice;
struct SDeviceCreation;
struct SDL_Window;

// A GL device on the window (an SDL window made with SDL_WINDOW_OPENGL);
// null and why when it cannot be made.
std::unique_ptr<CGraphicsDevice> CreateGlGraphicsDevice(const SDeviceCreation& creation, std::string& error);

// The probe on SDL and GL: a hidden window with a 3.3 core test context, one
// adapter named by the driver's renderer text, the video memory where the
// driver tells it (else unknown), sample counts 2 up to the driver's most,
// GLSL 3.30 as shader version 3.0, the display modes of display 0 (a refresh
// rate of 0 read as 60; a display without a usable mode offers its desktop
// mode, 1024 x 768 when that is not usable either).
class CGlGraphicsProbe : public CGraphicsProbe {
public:
    CGlGraphicsProbe() = default;
    ~CGlGraphicsProbe() override;

    bool Open() override;
    void Close() override;
    int64_t GetVideoMemoryBytes() override { return m_videoMemoryBytes; }
    int32_t GetAdapterCount() override { return m_open ? 1 : 0; }
    SAdapterIdentifier GetAdapterIdentifier(int32_t adapter) override;
    bool CheckMultisample(int32_t adapter, int32_t samples, bool windowed, int32_t& qualityLevels) override;
    bool CreateTestDevice(int32_t adapter, bool hardwareVertexProcessing, SProbeDeviceCaps& caps) override;
    void ReleaseTestDevice() override {}
    bool IsInstancingSupported() override { return m_open; }
    std::vector<SDisplayMode> GetDisplayModes() override;
    void GetDesktopSize(int32_t& width, int32_t& height) override;

    // The sample counts the driver lists for 32-bit colour (it rounds any
    // other count up to one of these).
    const std::vector<int32_t>& GetDriverSampleCounts() const { return m_driverSampleCounts; }

private:
    bool m_open = false;
    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_renderer;
    std::string m_version;
    int64_t m_videoMemoryBytes = -1;
    int32_t m_maxSamples = 0;
    int32_t m_maxAnisotropy = 0;
    int32_t m_glslVersion = 0;
    std::vector<int32_t> m_driverSampleCounts;
};

// Which modes of a list the settings can use; when none, the desktop mode
// (1024 x 768 at 60 when that is not usable either). Refresh 0 reads as 60.
std::vector<SDisplayMode> ChooseGlDisplayModes(const std::vector<SDisplayMode>& modes, const SDisplayMode& desktop);

// Installs the GL device maker, the GL probe and the model reader.
void InstallGlGraphics();
