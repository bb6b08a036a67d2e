#include "settings/GraphicsSettings.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "system/Log.h"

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

void CGraphicsSettings::ProbeHardware() {
    LogLine(LOG_KERNEL_RELEASE, "graphicssettings", 300) << "Graphics hardware probe: no graphics device on this platform yet.\n";
}
