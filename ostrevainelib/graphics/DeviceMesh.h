#pragma once
// A drawable mesh: one vertex buffer and one 16-bit index buffer on the
// device, drawn by subsets (ranges of triangles, each with its own vertices),
// and the CPU-side copy of every subset's positions and triangles that
// bounds, heights and picking read (the device keeps no readable mesh).
//
// Vertices hold a position, a normal and one or two pairs of texture
// coordinates (FVF_XYZ | FVF_NORMAL | FVF_TEX1 or FVF_TEX2).
//
// The geometry routines below work on such CPU-side lists: the axis-aligned
// box, the sphere about the vertices' centroid, the ray's first hit on a
// triangle from either side (Möller–Trumbore; t along the direction as
// given, not normalised) and the nearest hit over a mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Matrix.h"

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;

struct SMeshSubsetGeometry {
    std::vector<SVector3> positions;
    std::vector<SVector3> normals;                  // one a position, or empty: (0, 1, 0)
    std::vector<SVector2> textureCoordinates;       // one a position, or empty: (0, 0)
    std::vector<SVector2> secondCoordinates;        // one a position for two pairs, or empty
    std::vector<uint32_t> indices;                  // three a triangle; empty: the positions by threes
};

class CDeviceMesh {
public:
    struct SSubset {
        int32_t baseVertex = 0;
        int32_t vertexCount = 0;
        int32_t startIndex = 0;
        int32_t triangleCount = 0;
    };

    CDeviceMesh();
    ~CDeviceMesh();
    CDeviceMesh(const CDeviceMesh&) = delete;
    CDeviceMesh& operator=(const CDeviceMesh&) = delete;

    // Builds the buffers on the device; null when the geometry cannot be
    // drawn (a list shorter than the positions, an index past them, more
    // than 65535 vertices) or the device cannot make the buffers, with the
    // reason in problem.
    static std::unique_ptr<CDeviceMesh> Build(CGraphicsDevice& device, std::vector<SMeshSubsetGeometry> subsets,
                                              std::string& problem);

    int32_t GetSubsetCount() const { return int32_t(m_subsets.size()); }
    const SSubset& GetSubset(int32_t index) const { return m_subsets[size_t(index)]; }
    // The CPU-side lists, one a subset (indices always filled).
    const std::vector<SMeshSubsetGeometry>& GetGeometry() const { return m_geometry; }
    uint32_t GetVertexFormat() const { return m_format; }
    int32_t GetStride() const { return m_stride; }
    const CVertexBuffer* GetVertexBuffer() const { return m_vertices.get(); }
    const CIndexBuffer* GetIndexBuffer() const { return m_indices.get(); }

    // Sets the mesh's buffers and format on the device and draws the subset
    // (nothing for a subset it does not have).
    void DrawSubset(CGraphicsDevice& device, int32_t subset) const;
    void DrawAll(CGraphicsDevice& device) const;

private:
    std::vector<SMeshSubsetGeometry> m_geometry;
    std::vector<SSubset> m_subsets;
    std::unique_ptr<CVertexBuffer> m_vertices;
    std::unique_ptr<CIndexBuffer> m_indices;
    uint32_t m_format = 0;
    int32_t m_stride = 0;
};

// The box of every position of the subsets (w 1); false without positions.
bool ComputeMeshBox(const std::vector<SMeshSubsetGeometry>& subsets, SVector4& minimum, SVector4& maximum);
// The centroid of the positions and the greatest distance from it; false without positions.
bool ComputeMeshSphere(const std::vector<SMeshSubsetGeometry>& subsets, SVector4& centre, float& radius);
// The distance t >= 0 along the direction to the triangle, hit from either
// side; false for a miss (or a ray in the triangle's plane).
bool IntersectTriangle(const SVector3& origin, const SVector3& direction, const SVector3& a, const SVector3& b,
                       const SVector3& c, float& t);
// The nearest hit over every triangle of the subsets, or -1.0.
float IntersectMesh(const std::vector<SMeshSubsetGeometry>& subsets, const SVector3& origin,
                    const SVector3& direction);
