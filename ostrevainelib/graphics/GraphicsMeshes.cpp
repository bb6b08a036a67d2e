// The graphics object's meshes of generated geometry, and taking a mesh out
// of the mesh vector.
#include <algorithm>
#include <cstring>

#include "graphics/DeviceMesh.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "system/Log.h"

namespace {

constexpr const char* kGraphicsMeshesSource = "graphics";

}  // namespace

// The slot is emptied, not erased, so the vector keeps its length and the other meshes their
// positions. The mesh itself is not deleted, and null is refused since it would only match slots
// already empty.
void CGraphics::RemoveMesh(const CMeshPart* mesh) {
    if (!mesh) return;
    std::replace(m_meshes.begin(), m_meshes.end(), const_cast<CMeshPart*>(mesh), static_cast<CMeshPart*>(nullptr));
}

// The geometry is moved into the build. On failure the result is null and the reason goes to the
// log, so callers must check it.
std::unique_ptr<CDeviceMesh> CGraphics::BuildMesh(std::vector<SMeshSubsetGeometry> subsets) {
    std::string problem;
    std::unique_ptr<CDeviceMesh> mesh = CDeviceMesh::Build(*m_device, std::move(subsets), problem);
    if (!mesh)
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsMeshesSource, 0) << "BuildMesh: " << problem << "; no mesh made.\n";
    return mesh;
}

// Takes 3 to 65535 positions, not just 4, in triangle strip order. The upper limit comes from the
// 16-bit vertex count, where 65536 would wrap to 0. Surplus normals and coordinates are ignored.
std::unique_ptr<CStripRecord> CGraphics::BuildQuad(const std::vector<SVector3>& positions,
                                                   const std::vector<SVector3>& normals,
                                                   const std::vector<SVector2>& coordinates) {
    const size_t count = positions.size();
    std::string problem;
    if (count < 3) problem = "needs at least 3 positions";
    else if (count > 65535) problem = "has more than 65535 positions";
    else if (normals.size() < count || coordinates.size() < count) problem = "has fewer normals or coordinates than positions";
    if (!problem.empty()) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsMeshesSource, 0) << "BuildQuad: the quad " << problem << "; none made.\n";
        return nullptr;
    }
    const uint32_t format = FVF_XYZ | FVF_NORMAL | FVF_TEX1;
    // Position, normal and one coordinate pair are 3 + 3 + 2 floats, 32 bytes, so 4 vertices take
    // 128. The stride must equal the size of the array copied per vertex below.
    const int32_t stride = GetVertexFormatStride(format);
    auto quad = std::make_unique<CStripRecord>();
    // A managed buffer outlives a device reset, so the quad needs no release and restore.
    quad->buffer = m_device->CreateVertexBuffer(int64_t(count) * stride, USAGE_WRITEONLY, format, POOL_MANAGED);
    if (!quad->buffer) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsMeshesSource, 0) << "BuildQuad: the device cannot make a vertex buffer.\n";
        return nullptr;
    }
    if (uint8_t* at = quad->buffer->Lock()) {
        for (size_t i = 0; i < count; ++i) {
            const float values[8] = {positions[i].x, positions[i].y, positions[i].z, normals[i].x,
                                     normals[i].y,   normals[i].z,   coordinates[i].x, coordinates[i].y};
            std::memcpy(at, values, sizeof values);
            at += sizeof values;
        }
        quad->buffer->Unlock();
    }
    quad->device = m_device.get();
    quad->stride = uint16_t(stride);
    quad->vertexCount = uint16_t(count);
    quad->vertexFormat = format;
    return quad;
}
