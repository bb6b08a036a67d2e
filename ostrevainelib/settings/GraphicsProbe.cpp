/*
 * Keeps the single installed graphics probe and implements the probe that replays preset answers.
 * Installing another deletes the old one, so a pointer got earlier from GetGraphicsProbe must not
 * be used after that. The fixed probe records its open, close and test device calls in order,
 * letting a caller check the sequence.
 */
#include "settings/GraphicsProbe.h"

#include <algorithm>

namespace {

std::unique_ptr<CGraphicsProbe>& InstalledGraphicsProbe() {
    // Made at first use, so installing a probe works even while other static objects are still
    // being built.
    static std::unique_ptr<CGraphicsProbe> installed;
    return installed;
}

}  // namespace

CGraphicsProbe* GetGraphicsProbe() { return InstalledGraphicsProbe().get(); }

void SetGraphicsProbe(std::unique_ptr<CGraphicsProbe> probe) { InstalledGraphicsProbe() = std::move(probe); }

bool CFixedGraphicsProbe::Open() {
    calls.push_back("Open");
    return opens;
}

void CFixedGraphicsProbe::Close() { calls.push_back("Close"); }

SAdapterIdentifier CFixedGraphicsProbe::GetAdapterIdentifier(int32_t adapter) {
    if (adapter < 0 || adapter >= int32_t(adapters.size())) return {};
    return adapters[size_t(adapter)];
}

bool CFixedGraphicsProbe::CheckMultisample(int32_t adapter, int32_t samples, bool, int32_t& qualityLevels) {
    qualityLevels = 0;
    if (adapter < 0 || adapter >= int32_t(adapters.size())) return false;
    if (std::find(sampleCounts.begin(), sampleCounts.end(), samples) == sampleCounts.end()) return false;
    qualityLevels = 1;
    return true;
}

bool CFixedGraphicsProbe::CreateTestDevice(int32_t adapter, bool hardwareVertexProcessing, SProbeDeviceCaps& made) {
    // Recorded before the checks, so refused attempts show up too; on refusal the caller's
    // capabilities keep their old contents.
    calls.push_back("CreateTestDevice " + std::to_string(adapter) + (hardwareVertexProcessing ? " hardware" : " software"));
    if (adapter < 0 || adapter >= int32_t(adapters.size())) return false;
    if (!(hardwareVertexProcessing ? hardwareDevice : softwareDevice)) return false;
    made = caps;
    return true;
}

void CFixedGraphicsProbe::ReleaseTestDevice() { calls.push_back("ReleaseTestDevice"); }

void CFixedGraphicsProbe::GetDesktopSize(int32_t& width, int32_t& height) {
    width = desktopWidth;
    height = desktopHeight;
}
