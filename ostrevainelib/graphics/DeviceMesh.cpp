// Drawable meshes and the geometry routines on their CPU-side lists.
#include "graphics/DeviceMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/GraphicsDevice.h"

namespace {

// Copies the raw bytes of each float to the write position and moves that position on, so
// successive calls pack a vertex without gaps. memcpy keeps this valid whatever the alignment of
// the byte pointer.
void PutMeshFloats(uint8_t*& at, std::initializer_list<float> values) {
    for (float value : values) {
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }
}

}  // namespace

CDeviceMesh::CDeviceMesh() = default;
CDeviceMesh::~CDeviceMesh() = default;

// Checks every subset and totals the sizes first, then makes one vertex and one index buffer
// shared by all subsets, and fills them in a second pass. The subsets are taken by value because
// missing indices are filled in and the lists are then moved into the mesh. On failure the result
// is null and problem holds the reason; on success problem is empty.
std::unique_ptr<CDeviceMesh> CDeviceMesh::Build(CGraphicsDevice& device, std::vector<SMeshSubsetGeometry> subsets,
                                                std::string& problem) {
    problem.clear();
    bool twoPairs = false;
    size_t vertexTotal = 0, indexTotal = 0;
    for (SMeshSubsetGeometry& subset : subsets) {
        const size_t count = subset.positions.size();
        // An optional list may be empty, in which case defaults are written later, but otherwise
        // needs an entry for each position because the copy loop reads it by vertex number.
        // Surplus entries are ignored.
        if ((!subset.normals.empty() && subset.normals.size() < count) ||
            (!subset.textureCoordinates.empty() && subset.textureCoordinates.size() < count) ||
            (!subset.secondCoordinates.empty() && subset.secondCoordinates.size() < count)) {
            problem = "a list is shorter than the positions";
            return nullptr;
        }
        // Without indices, the positions are taken three by three as triangles. The division drops
        // an incomplete tail: 7 positions give the indices 0 to 5.
        if (subset.indices.empty())
            for (size_t i = 0; i < count / 3 * 3; ++i) subset.indices.push_back(uint32_t(i));
        if (subset.indices.size() % 3 != 0) {
            problem = "the indices are not whole triangles";
            return nullptr;
        }
        for (uint32_t index : subset.indices)
            if (index >= count) {
                problem = "an index is past the positions";
                return nullptr;
            }
        // All subsets share one vertex format, so a single subset with second coordinates widens
        // every vertex of the mesh.
        twoPairs = twoPairs || !subset.secondCoordinates.empty();
        vertexTotal += count;
        indexTotal += subset.indices.size();
    }
    // Indices are stored in 16 bits, and this limit on the whole mesh also keeps each subset's own
    // indices within that range.
    if (vertexTotal > 65535 || indexTotal > size_t(INT32_MAX)) {
        problem = "more than 65535 vertices";
        return nullptr;
    }
    auto mesh = std::unique_ptr<CDeviceMesh>(new CDeviceMesh);
    mesh->m_format = FVF_XYZ | FVF_NORMAL | (twoPairs ? FVF_TEX2 : FVF_TEX1);
    mesh->m_stride = GetVertexFormatStride(mesh->m_format);
    // A mesh without any vertices is still a success: it has no buffers, and DrawSubset returns
    // early for it.
    if (vertexTotal > 0) {
        mesh->m_vertices = device.CreateVertexBuffer(int64_t(vertexTotal) * mesh->m_stride, USAGE_WRITEONLY,
                                                     mesh->m_format, POOL_MANAGED);
        // Positions can exist without a single triangle, for example two positions and no indices,
        // so at least one is requested to avoid a buffer of size zero.
        mesh->m_indices = device.CreateIndexBuffer(int32_t(std::max<size_t>(indexTotal, 1)), USAGE_WRITEONLY,
                                                   POOL_MANAGED);
        if (!mesh->m_vertices || !mesh->m_indices) {
            problem = "the device cannot make the buffers";
            return nullptr;
        }
    }
    uint8_t* vertexAt = mesh->m_vertices ? mesh->m_vertices->Lock() : nullptr;
    uint16_t* indexAt = mesh->m_indices ? mesh->m_indices->Lock() : nullptr;
    int32_t baseVertex = 0, startIndex = 0;
    for (const SMeshSubsetGeometry& subset : subsets) {
        const size_t count = subset.positions.size();
        for (size_t i = 0; vertexAt && i < count; ++i) {
            const SVector3& p = subset.positions[i];
            const SVector3 n = subset.normals.empty() ? SVector3{0, 1, 0} : subset.normals[i];
            const SVector2 uv = subset.textureCoordinates.empty() ? SVector2{} : subset.textureCoordinates[i];
            // The order must match the vertex format: position, normal, then first coordinates,
            // which is 8 floats or 32 bytes. A second pair makes it 40, and the stride has to
            // agree.
            PutMeshFloats(vertexAt, {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
            if (twoPairs) {
                // Subsets lacking second coordinates repeat their first pair, so the vertex keeps
                // the common size.
                const SVector2 second = subset.secondCoordinates.empty() ? uv : subset.secondCoordinates[i];
                PutMeshFloats(vertexAt, {second.x, second.y});
            }
        }
        // Indices stay relative to their subset; the base vertex is added when drawing. With two
        // subsets of 4 vertices and 6 indices each, the second gets baseVertex 4 and startIndex 6,
        // and its index 0 means vertex 4.
        for (size_t i = 0; indexAt && i < subset.indices.size(); ++i) *indexAt++ = uint16_t(subset.indices[i]);
        SSubset range;
        range.baseVertex = baseVertex;
        range.vertexCount = int32_t(count);
        range.startIndex = startIndex;
        range.triangleCount = int32_t(subset.indices.size() / 3);
        mesh->m_subsets.push_back(range);
        baseVertex += int32_t(count);
        startIndex += int32_t(subset.indices.size());
    }
    if (mesh->m_vertices) mesh->m_vertices->Unlock();
    if (mesh->m_indices) mesh->m_indices->Unlock();
    // Moved only after the copying is finished, since the loops above read these lists. The kept
    // geometry includes the generated indices.
    mesh->m_geometry = std::move(subsets);
    return mesh;
}

void CDeviceMesh::DrawSubset(CGraphicsDevice& device, int32_t subset) const {
    // The negative test must come before the cast, which would turn -1 into a huge number.
    if (subset < 0 || size_t(subset) >= m_subsets.size() || !m_vertices || !m_indices) return;
    const SSubset& range = m_subsets[size_t(subset)];
    if (range.triangleCount <= 0) return;
    device.SetStreamSource(m_vertices.get(), m_stride);
    device.SetIndices(m_indices.get());
    device.SetVertexFormat(m_format);
    device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, range.baseVertex, 0, range.vertexCount, range.startIndex,
                                range.triangleCount);
}

void CDeviceMesh::DrawAll(CGraphicsDevice& device) const {
    for (int32_t subset = 0; subset < GetSubsetCount(); ++subset) DrawSubset(device, subset);
}

// Returns false and leaves both corners untouched when there are no positions. The first position
// seeds both corners, so no artificial starting extremes are needed.
bool ComputeMeshBox(const std::vector<SMeshSubsetGeometry>& subsets, SVector4& minimum, SVector4& maximum) {
    bool any = false;
    for (const SMeshSubsetGeometry& subset : subsets)
        for (const SVector3& p : subset.positions) {
            if (!any) {
                minimum = {p.x, p.y, p.z, 1.0f};
                maximum = minimum;
                any = true;
                continue;
            }
            minimum.x = std::min(minimum.x, p.x);
            minimum.y = std::min(minimum.y, p.y);
            minimum.z = std::min(minimum.z, p.z);
            maximum.x = std::max(maximum.x, p.x);
            maximum.y = std::max(maximum.y, p.y);
            maximum.z = std::max(maximum.z, p.z);
        }
    return any;
}

// The centre is the average of the positions, not the centre of the smallest enclosing sphere.
// Points at x = 0, 0 and 3 give centre 1 and radius 2, though 1.5 would enclose them. Without
// positions the outputs stay unchanged.
bool ComputeMeshSphere(const std::vector<SMeshSubsetGeometry>& subsets, SVector4& centre, float& radius) {
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    for (const SMeshSubsetGeometry& subset : subsets)
        for (const SVector3& p : subset.positions) {
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
            ++count;
        }
    if (count == 0) return false;
    const SVector3 middle{float(sum[0] / double(count)), float(sum[1] / double(count)), float(sum[2] / double(count))};
    float farthest = 0.0f;
    for (const SMeshSubsetGeometry& subset : subsets)
        for (const SVector3& p : subset.positions) farthest = std::max(farthest, Length(p - middle));
    centre = {middle.x, middle.y, middle.z, 1.0f};
    radius = farthest;
    return true;
}

// The Möller-Trumbore test: solves for the barycentric coordinates u and v and the distance t
// along the ray. t counts in lengths of direction, so it is a true distance only for a unit
// vector. Both faces of the triangle are hit, and t is written only on a hit.
bool IntersectTriangle(const SVector3& origin, const SVector3& direction, const SVector3& a, const SVector3& b,
                       const SVector3& c, float& t) {
    const SVector3 edge1 = b - a;
    const SVector3 edge2 = c - a;
    const SVector3 p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // A determinant near zero means the ray runs parallel to the triangle's plane or the triangle
    // has no area; dividing by it would be meaningless.
    if (std::fabs(determinant) < 1e-12f) return false;
    const float inverse = 1.0f / determinant;
    const SVector3 s = origin - a;
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) return false;
    const SVector3 q = Cross(s, edge1);
    const float v = Dot(direction, q) * inverse;
    // Besides the single limits, the sum matters: u = 0.6 and v = 0.6 lie past the edge from b to
    // c.
    if (v < 0.0f || u + v > 1.0f) return false;
    const float distance = Dot(edge2, q) * inverse;
    // The plane is crossed behind the origin.
    if (distance < 0.0f) return false;
    t = distance;
    return true;
}

// Tests every triangle and returns the smallest t, or -1 when none is hit. Hits are never
// negative, so a negative value can stand for "nothing yet": hits at 5 and then 3 leave 3.
float IntersectMesh(const std::vector<SMeshSubsetGeometry>& subsets, const SVector3& origin,
                    const SVector3& direction) {
    float nearest = -1.0f;
    for (const SMeshSubsetGeometry& subset : subsets) {
        const std::vector<SVector3>& p = subset.positions;
        const std::vector<uint32_t>& index = subset.indices;
        for (size_t i = 0; i + 3 <= index.size(); i += 3) {
            // Skips a triangle that refers past the positions, so lists that have not passed
            // Build's checks are not read out of range.
            if (index[i] >= p.size() || index[i + 1] >= p.size() || index[i + 2] >= p.size()) continue;
            float t = 0.0f;
            if (IntersectTriangle(origin, direction, p[index[i]], p[index[i + 1]], p[index[i + 2]], t) &&
                (nearest < 0.0f || t < nearest))
                nearest = t;
        }
    }
    return nearest;
}
