/*
 * Stores the graphics options and fits them to the machine. WriteMembers and ReadToken move the
 * options to and from the settings text. ProbeHardware then asks the installed probe what the
 * adapter can do, corrects options it cannot meet and throws when no test device can be made. The
 * multisample results go into one table shared by the whole process, which GetMultisampling
 * consults. EnumerateModes must run before SelectResolution and ChooseDefaultRefreshRate, since
 * both search the list it builds.
 */
#include "settings/GraphicsSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "settings/GraphicsProbe.h"
#include "system/Log.h"

// Rounds up to a power of two after limiting the range, so 600 becomes 1024 and 512 stays 512
// where the limits allow those sizes. Zero and negative sizes take the smallest size before the
// doubling starts.
int32_t CGraphicsSettings::NormaliseShadowSize(int32_t size) {
    if (size <= 0) size = kSmallestShadowSize;
    if (size > kLargestShadowSize) size = kLargestShadowSize;
    int32_t power = 1;
    while (power < size) power <<= 1;
    return power;
}

void CGraphicsSettings::WriteMembers(CWriter& writer) const {
    writer.WriteIntPoint(KW_SIZE, m_width, m_height);
    writer.WriteInt(KW_REFRESHRATE, m_refreshRate);
    writer.WriteBool(KW_FULLSCREEN, m_fullScreen);
    writer.WriteBool(KW_SHADOWS, m_shadows);
    writer.WriteInt(KW_SHADOWSIZE, m_shadowSize);
    writer.WriteInt(KW_MULTISAMPLING, m_multisampling);
    writer.WriteInt(KW_ANISOTROPICFILTERING, m_anisotropicFiltering);
    writer.WriteFloat(KW_GAMMA, m_gamma);
    // The rarely changed switches appear only when they differ from the usual.
    if (m_adapter != 0) writer.WriteInt(KW_ADAPTER, m_adapter);
    if (!m_vsync) writer.WriteBool(KW_VSYNC, false);
    if (m_debugMonitor && m_adapter == 0) writer.WriteBool(KW_DEBUGMONITOR, true);
}

void CGraphicsSettings::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SIZE: {
            int32_t width = m_width;
            int32_t height = m_height;
            reader.ReadIntPoint(width, height);
            // Each side is raised on its own, so with the minimums the messages name, 800x900
            // becomes 1024x900.
            if (width < kMinimumWidth) {
                LogLine(LOG_OSTREVAINE_ERROR, "graphicssettings", 118) << "Resolution width to low. Setting it to 1024.\n";
                width = kMinimumWidth;
            }
            if (height < kMinimumHeight) {
                LogLine(LOG_OSTREVAINE_ERROR, "graphicssettings", 123) << "Resolution height to low. Setting it to 768.\n";
                height = kMinimumHeight;
            }
            m_width = width;
            m_height = height;
            break;
        }
        case KW_REFRESHRATE: reader.ReadInt(m_refreshRate); break;
        case KW_FULLSCREEN: reader.ReadBool(m_fullScreen); break;
        case KW_SHADOWS: reader.ReadBool(m_shadows); break;
        case KW_SHADOWSIZE: {
            int32_t size = m_shadowSize;
            reader.ReadInt(size);
            m_shadowSize = NormaliseShadowSize(size);
            break;
        }
        case KW_MULTISAMPLING: reader.ReadInt(m_multisampling); break;
        case KW_ANISOTROPICFILTERING: reader.ReadInt(m_anisotropicFiltering); break;
        case KW_GAMMA: {
            float gamma = m_gamma;
            if (reader.ReadFloat(gamma)) m_gamma = gamma;
            break;
        }
        case KW_ADAPTER: reader.ReadInt(m_adapter); break;
        case KW_VSYNC: reader.ReadBool(m_vsync); break;
        case KW_DEBUGMONITOR: reader.ReadBool(m_debugMonitor); break;
        // Keys of earlier versions of the file: accepted, their values unused.
        case KW_FIRSTRUN:
        case KW_USERANISOTROPY:
        case KW_ANTI_ALIAS_GEOMETRY:
        case KW_DYNAMIC_LIGHTS:
            reader.SkipBlock();
            break;
        default:
            CPersistent::ReadToken(reader, keyId);
            break;
    }
}

// ---------------------------------------------------------------------------
// The hardware probe

namespace {

constexpr const char* kGraphicsSettingsSource = "graphicssettings";
constexpr int32_t kSettingsSampleRows = 15;  // 2 to 16 samples
constexpr int64_t kUnknownVideoMemoryBytes = 134217728;

std::array<SMultisampleInfo, kSettingsSampleRows>& SettingsMultisampleTable() {
    // Built once, at the first call, and shared by all settings objects: row 0 stands for 2
    // samples, row 14 for 16. All rows start unsupported, so GetMultisampling gives 0 until a
    // probe has filled them.
    static std::array<SMultisampleInfo, kSettingsSampleRows> table = [] {
        std::array<SMultisampleInfo, kSettingsSampleRows> rows{};
        for (int32_t row = 0; row < kSettingsSampleRows; ++row) rows[size_t(row)] = {row + 2, false, 0};
        return rows;
    }();
    return table;
}

LogLine ProbeLog() { return LogLine(LOG_KERNEL_RELEASE, kGraphicsSettingsSource, 300); }

// "3.0" of a version word (major in the high byte).
std::string ShaderVersionText(int32_t version) {
    return std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

}  // namespace

const SMultisampleInfo& CGraphicsSettings::GetMultisampleInfo(int32_t samples) {
    // Counts outside the table take the nearest row: 0 gives the row for 2 samples, 40 the one for
    // 16. GetMultisampling therefore turns away counts below 2 before it asks.
    const int32_t row = std::clamp(samples - 2, 0, kSettingsSampleRows - 1);
    return SettingsMultisampleTable()[size_t(row)];
}

void CGraphicsSettings::ClearMultisampleTable() {
    for (SMultisampleInfo& info : SettingsMultisampleTable()) {
        info.supported = false;
        info.highestQuality = 0;
    }
}

// Reports what can be used without touching m_multisampling, so WriteMembers saves the stored
// option and not this answer.
int32_t CGraphicsSettings::GetMultisampling() const {
    if (m_multisampling < 2) return 0;
    return GetMultisampleInfo(m_multisampling).supported ? m_multisampling : 0;
}

// Refills the shared table for one adapter and brings the option into line with it. With 2 and 4
// supported, an option of 8 fails at its own row and becomes 2, while 20, which has no row, is cut
// to 4 by the last line. With nothing supported highest stays 0, and a positive option ends as 0.
void CGraphicsSettings::ProbeMultisampling(CGraphicsProbe& probe, int32_t adapter) {
    ProbeLog() << "Checking for multi-sampling support:\n";
    int32_t highest = 0;
    for (SMultisampleInfo& info : SettingsMultisampleTable()) {
        int32_t qualityLevels = 0;
        if (probe.CheckMultisample(adapter, info.samples, !m_fullScreen, qualityLevels)) {
            info.supported = true;
            // The probe gives a count of levels while the table keeps the highest index, so one
            // level is stored as 0.
            info.highestQuality = qualityLevels - 1;
            highest = info.samples;
            ProbeLog() << "\t" << info.samples << " samples supported.\n";
        } else {
            info.supported = false;
            info.highestQuality = 0;
            if (info.samples == m_multisampling) {
                ProbeLog() << "\t" << info.samples << " samples NOT supported, yet set as option. Changing to 2 samples.\n";
                m_multisampling = 2;
            }
        }
    }
    if (m_multisampling > highest) m_multisampling = highest;
}

void CGraphicsSettings::ProbeHardware() {
    // Stays false through the early returns and the throw; it turns true when all results are in.
    m_probed = false;
    CGraphicsProbe* probe = GetGraphicsProbe();
    if (!probe) return;
    if (!probe->Open()) {
        // No graphics system at all: nothing is known, and the window that
        // follows cannot be made either; that step says so.
        ProbeLog() << "Graphics hardware probe: the graphics system could not be opened.\n";
        return;
    }
    const int32_t adapters = probe->GetAdapterCount();
    int64_t memoryBytes = probe->GetVideoMemoryBytes();
    if (memoryBytes < 0) memoryBytes = kUnknownVideoMemoryBytes;
    m_videoMemory = int32_t(memoryBytes / 1000000);

    ProbeLog() << "Graphic Adapters: \n";
    for (int32_t adapter = 0; adapter < adapters; ++adapter)
        ProbeLog() << "\t" << adapter << ": " << probe->GetAdapterIdentifier(adapter).description << "\n";

    // The adapter to look at is kept apart from the setting: the debug monitor redirects the probe
    // to adapter 1 without changing m_adapter, which is what gets saved.
    int32_t probed = m_adapter;
    if (m_adapter >= adapters || m_adapter < 0) {
        ProbeLog() << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0.\n";
        m_adapter = 0;
        probed = 0;
    }
    if (m_debugMonitor) probed = 1;

    ProbeMultisampling(*probe, probed);

    ProbeLog() << "Using Adapter [" << probed << "]:\n";
    SProbeDeviceCaps caps;
    bool made = probe->CreateTestDevice(probed, true, caps);
    if (made) {
        ProbeLog() << "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].\n";
        m_behaviorFlags = kHardwareVertexProcessing;
    } else {
        ProbeLog() << "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.\n";
        made = probe->CreateTestDevice(probed, false, caps);
        if (made) {
            ProbeLog() << "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING].\n";
            m_behaviorFlags = kSoftwareVertexProcessing;
        }
    }
    if (!made) {
        ProbeLog() << "Failed to create a device.\n";
        std::string message = "Failed to create a graphics device.\nExiting.";
        if (adapters >= 2) {
            ProbeLog() << "This might be because you have more than one screen/graphics card.\nYou could try to write "
                          "adapter=1 in the settings.txt file.\n";
            message = "Failed to create a graphics device.\nThis might be because you have more than one "
                      "screen/graphics card.\nYou could try to write adapter=1 in the settings.txt file.";
        }
        // The probe is open but holds no test device at this point, so Close is the whole
        // clean-up, and it must come before the throw.
        probe->Close();
        // The other system ended the process here with exit code 0, as if
        // all were well; the program entry reports it and ends with 1.
        throw CGraphicsDeviceFailure(__LINE__, __FILE__, message);
    }

    if (adapters > 0) {
        const SAdapterIdentifier identifier = probe->GetAdapterIdentifier(0);
        ProbeLog() << "Graphics device: " << identifier.description << "\n";
        ProbeLog() << "Graphics driver: " << identifier.driver << "\n";
        ProbeLog() << " Driver version: " << (identifier.driverVersionLow & 0xFFFF) << "\n";
        ProbeLog() << "\n\n\nDumping all gfx info:\n"
                   << "DeviceIdentifier:\t" << identifier.deviceIdentifier << "\n"
                   << "VendorId:\t" << identifier.vendorId << "\n"
                   << "DeviceId:\t" << identifier.deviceId << "\n"
                   << "SubSysId:\t" << identifier.subSysId << "\n"
                   << "Revision:\t" << identifier.revision << "\n"
                   << "DriverVersion.HighPart:\t" << identifier.driverVersionHigh << "\n"
                   << "DriverVersion.LowPart:\t" << identifier.driverVersionLow << "\n\n";
    }

    // Vertex shader 3.0 settles it without asking; below that the probe is asked, while the test
    // device still exists.
    m_instancing = caps.vertexShaderVersion >= 0x300 || probe->IsInstancingSupported();
    if (m_instancing) ProbeLog() << "Instancing supported.\n";

    probe->ReleaseTestDevice();
    m_hardwareTnL = caps.hardwareTransformAndLighting;
    m_maxAnisotropy = caps.maxAnisotropy;
    // The option is held between 0 and what the device offers: with a maximum of 16, 32 becomes 16
    // and -4 becomes 0.
    m_anisotropicFiltering = std::max(0, std::min(m_anisotropicFiltering, m_maxAnisotropy));
    // The low 16 bits hold major and minor; bits above them could upset the tests for a version
    // above 0 in LogProbeResults.
    m_vertexShaderVersion = caps.vertexShaderVersion & 0xFFFF;
    m_pixelShaderVersion = caps.pixelShaderVersion & 0xFFFF;
    LogProbeResults(caps);
    probe->Close();
    m_probed = true;
}

// Reads the members as well as caps, so ProbeHardware calls it after assigning them and limiting
// the anisotropy option; called earlier, it would log old values.
void CGraphicsSettings::LogProbeResults(const SProbeDeviceCaps& caps) {
    ProbeLog() << "Video memory amount: " << m_videoMemory << "MB\n";
    if (m_hardwareTnL)
        ProbeLog() << "Support for T&L found.\n";
    else
        ProbeLog() << "No support for T&L!  This will have a huge impact on performance...\n";
    ProbeLog() << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
    ProbeLog() << "MaxVertexBlendMatrices: " << caps.maxVertexBlendMatrices << "\n";
    ProbeLog() << "MaxVertexBlendMatrixIndex: " << caps.maxVertexBlendMatrixIndex << "\n";
    ProbeLog() << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
    ProbeLog() << "MaxTextureBlendStages: " << caps.maxTextureBlendStages << "\n";
    ProbeLog() << "Support for Anisotropic filtering " << (m_maxAnisotropy == 0 ? " not " : "") << "found.\n";
    if (m_maxAnisotropy > 0) {
        ProbeLog() << "\tMax Anisotropic filtering: " << m_maxAnisotropy << "\n";
        ProbeLog() << "\tAnisotropic filtering set to: " << m_anisotropicFiltering << "\n";
    }
    if (m_vertexShaderVersion > 0)
        ProbeLog() << "Vertex Shader version: " << ShaderVersionText(m_vertexShaderVersion) << "\n";
    else
        ProbeLog() << "Vertex Shader not supported!\n";
    if (m_pixelShaderVersion > 0)
        ProbeLog() << "Pixel Shader version: " << ShaderVersionText(m_pixelShaderVersion) << "\n";
    else
        ProbeLog() << "Pixel Shader not supported!\n";
}

// ---------------------------------------------------------------------------
// Display modes

void CGraphicsSettings::EnumerateModes(CGraphicsProbe* probe) {
    // Cleared before the null check, so without a probe the list is empty and not left from an
    // earlier call.
    m_modes.clear();
    if (!probe) return;
    for (const SDisplayMode& mode : probe->GetDisplayModes()) {
        // Keeps modes of at least 1024x768 at 50 Hz or more, which also drops modes reported with
        // a rate of 0.
        if (mode.refreshRate <= 49 || mode.width <= 1023 || mode.height <= 767) continue;
        ProbeLog() << "Usable res: " << mode.width << " " << mode.height << " " << mode.refreshRate << "\n";
        auto same = std::find_if(m_modes.begin(), m_modes.end(), [&](const SDisplayModeEntry& entry) {
            return entry.width == mode.width && entry.height == mode.height;
        });
        // One entry per size collects its rates: 1024x768 at 60 and at 75 becomes a single entry
        // with {60, 75}. Entries keep the probe's order, which later settles ties.
        if (same != m_modes.end())
            same->refreshRates.push_back(mode.refreshRate);
        else
            m_modes.push_back({mode.width, mode.height, {mode.refreshRate}});
    }
}

// A rate of 0 means none was chosen and is left alone here. On a tie the earlier rate wins: 70
// wanted with 60 and 80 listed gives 60.
void CGraphicsSettings::ChooseClosestRefreshRate(const SDisplayModeEntry& entry) {
    if (m_refreshRate == 0 || entry.refreshRates.empty()) return;
    int32_t best = entry.refreshRates.front();
    for (int32_t rate : entry.refreshRates)
        if (std::abs(rate - m_refreshRate) < std::abs(best - m_refreshRate)) best = rate;
    m_refreshRate = best;
}

void CGraphicsSettings::ChooseLowestRefreshRate(const SDisplayModeEntry& entry) {
    // 1000 marks that nothing was found: {75, 60} gives 60 by comparison, and an empty list gives
    // 60 by default. Unlike the closest-rate rule, this one replaces a rate whatever it was.
    int32_t lowest = 1000;
    for (int32_t rate : entry.refreshRates)
        if (rate < lowest) lowest = rate;
    m_refreshRate = lowest == 1000 ? 60 : lowest;
}

// Fits a wanted size to m_modes, changing width and height in place and m_refreshRate by the
// chosen rule. With 1280x768 and 1920x1080 listed, 1300x768 becomes 1280x768 through the height
// search, and 1920x1000 becomes 1920x1080 through the width search. 1600x900 shares neither side,
// so it is logged and all three values stay.
void CGraphicsSettings::SelectResolution(int32_t& width, int32_t& height, bool lowestRefresh) {
    auto applyRule = [&](const SDisplayModeEntry& entry) {
        if (lowestRefresh)
            ChooseLowestRefreshRate(entry);
        else
            ChooseClosestRefreshRate(entry);
    };
    for (const SDisplayModeEntry& entry : m_modes)
        if (entry.width == width && entry.height == height) {
            applyRule(entry);
            return;
        }
    // The nearest width among the modes of that height, then the nearest
    // height among those of that width; the first of equals.
    const SDisplayModeEntry* best = nullptr;
    for (const SDisplayModeEntry& entry : m_modes)
        if (entry.height == height && (!best || std::abs(entry.width - width) < std::abs(best->width - width)))
            best = &entry;
    // Searched only when no mode has the wanted height, so a matching height takes precedence over
    // a matching width.
    if (!best)
        for (const SDisplayModeEntry& entry : m_modes)
            if (entry.width == width && (!best || std::abs(entry.height - height) < std::abs(best->height - height)))
                best = &entry;
    if (!best) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSettingsSource, 400)
            << "The resolution \"" << width << "x" << height
            << "\" (or something similar) isn't supported by your screen. Please change resolution in settings.txt.\n";
        return;
    }
    applyRule(*best);
    width = best->width;
    height = best->height;
}

// Fills in a rate that is still 0 from the first listed mode with the set height; the width plays
// no part. An empty list, or one without that height, leaves the 0.
void CGraphicsSettings::ChooseDefaultRefreshRate() {
    if (m_refreshRate != 0) return;
    for (const SDisplayModeEntry& entry : m_modes)
        if (entry.height == m_height) {
            ChooseLowestRefreshRate(entry);
            if (m_refreshRate == 0) m_refreshRate = 60;
            return;
        }
}
