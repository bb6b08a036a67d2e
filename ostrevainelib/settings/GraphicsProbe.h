#pragma once
// What the graphics settings ask of the machine's graphics system when they
// probe it: the video memory, the adapters, the sample counts an adapter
// renders with, a test device with its capabilities, the display modes and
// the desktop size. The platform installs its probe at start-up (as it does
// its window system); without one the settings take the fixed answers of a
// machine without a display. CFixedGraphicsProbe answers from lists set by
// whoever makes it (tests and tools).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;

    bool operator==(const SDisplayMode&) const = default;
};

struct SAdapterIdentifier {
    std::string description;
    std::string driver;
    // The adapter's identifier as text; empty where the system gives none.
    std::string deviceIdentifier;
    // 0 where the system has no number.
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint32_t driverVersionHigh = 0;
    uint32_t driverVersionLow = 0;
};

// A test device's capabilities. Shader versions: major in the high byte,
// minor in the low byte; 0 for none.
struct SProbeDeviceCaps {
    bool hardwareTransformAndLighting = false;
    int32_t maxAnisotropy = 0;
    int32_t maxSimultaneousTextures = 0;
    int32_t maxVertexBlendMatrices = 0;
    int32_t maxVertexBlendMatrixIndex = 0;
    int32_t maxTextureBlendStages = 0;
    int32_t vertexShaderVersion = 0;
    int32_t pixelShaderVersion = 0;
};

class CGraphicsProbe {
public:
    virtual ~CGraphicsProbe() = default;

    // Opens the graphics system for the probe (a hidden window and what the
    // test device needs); false when there is none at all. Close undoes it.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The local video memory in bytes; negative when the system cannot say.
    virtual int64_t GetVideoMemoryBytes() = 0;
    virtual int32_t GetAdapterCount() = 0;
    virtual SAdapterIdentifier GetAdapterIdentifier(int32_t adapter) = 0;
    // Whether the adapter renders with that many samples (32-bit colour,
    // windowed or full screen), and the quality levels it then offers.
    virtual bool CheckMultisample(int32_t adapter, int32_t samples, bool windowed, int32_t& qualityLevels) = 0;
    // Makes the test device on the adapter with hardware or software vertex
    // processing; false when it cannot be made. Its capabilities into caps.
    virtual bool CreateTestDevice(int32_t adapter, bool hardwareVertexProcessing, SProbeDeviceCaps& caps) = 0;
    virtual void ReleaseTestDevice() = 0;
    // Asked only below vertex shader 3.0: whether instanced drawing is offered.
    virtual bool IsInstancingSupported() = 0;
    // The display modes of adapter 0 in 32-bit colour, in the system's order.
    virtual std::vector<SDisplayMode> GetDisplayModes() = 0;
    // The primary screen's size.
    virtual void GetDesktopSize(int32_t& width, int32_t& height) = 0;
};

class CFixedGraphicsProbe : public CGraphicsProbe {
public:
    bool opens = true;
    int64_t videoMemoryBytes = 134217728;
    std::vector<SAdapterIdentifier> adapters{SAdapterIdentifier{"Fixed adapter", "fixed", {}, 0, 0, 0, 0, 0, 0}};
    // The sample counts the adapters render with, each with one quality level.
    std::vector<int32_t> sampleCounts{2, 4};
    // Whether a test device is made with hardware, with software vertex processing.
    bool hardwareDevice = true;
    bool softwareDevice = true;
    SProbeDeviceCaps caps{true, 16, 8, 0, 0, 8, 0x300, 0x300};
    bool instancing = false;
    std::vector<SDisplayMode> modes{{1024, 768, 60}};
    int32_t desktopWidth = 1024;
    int32_t desktopHeight = 768;
    // What was asked, one line a call ("Open", "CreateTestDevice 0 hardware").
    std::vector<std::string> calls;

    bool Open() override;
    void Close() override;
    int64_t GetVideoMemoryBytes() override { return videoMemoryBytes; }
    int32_t GetAdapterCount() override { return int32_t(adapters.size()); }
    SAdapterIdentifier GetAdapterIdentifier(int32_t adapter) override;
    bool CheckMultisample(int32_t adapter, int32_t samples, bool windowed, int32_t& qualityLevels) override;
    bool CreateTestDevice(int32_t adapter, bool hardwareVertexProcessing, SProbeDeviceCaps& caps) override;
    void ReleaseTestDevice() override;
    bool IsInstancingSupported() override { return instancing; }
    std::vector<SDisplayMode> GetDisplayModes() override { return modes; }
    void GetDesktopSize(int32_t& width, int32_t& height) override;
};

// The installed probe, or null when none is.
CGraphicsProbe* GetGraphicsProbe();
// Installs the probe, deleting the one installed before; null removes it.
void SetGraphicsProbe(std::unique_ptr<CGraphicsProbe> probe);
