#pragma once
// A vertex buffer and an optional index buffer held together with their
// counts, stride and vertex format, drawn as a triangle strip or list: the
// quads of the sprites, the panels' tiles and the map's meshes.
//
//   CGeometryBuffer quad(true, true);          // managed, a strip
//   quad.CreateVertices(device, 4, 20, FVF_XYZ | FVF_TEX1, false, false);
//   if (uint8_t* bytes = quad.LockVertices()) { ...; quad.UnlockVertices(); }
//   quad.Draw(device);                         // two triangles
//
// A buffer whose creation failed has no vertices and draws nothing. Index
// buffers hold 16-bit indices, or 32-bit ones where a mesh has more
// vertices than 16 bits reach.
#include <cstdint>
#include <memory>

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;

class CGeometryBuffer {
public:
    explicit CGeometryBuffer(bool managed = false, bool strip = false);
    ~CGeometryBuffer();
    CGeometryBuffer(const CGeometryBuffer&) = delete;
    CGeometryBuffer& operator=(const CGeometryBuffer&) = delete;

    // The managed pool (kept by the device over a reset) instead of the default one.
    void SetManaged(bool managed) { m_managed = managed; }
    void SetStrip(bool strip) { m_strip = strip; }
    bool IsStrip() const { return m_strip; }
    // No vertices and no triangles of indices.
    bool IsEmpty() const { return m_vertexCount == 0 && m_triangleCount == 0; }

    // count x stride bytes, write-only, dynamic when asked, in the managed or
    // default pool. On failure the count and stride are 0 and there is no
    // buffer. A dynamic buffer without keepContents may lose its bytes at
    // each lock.
    bool CreateVertices(CGraphicsDevice& device, int32_t count, int32_t stride, uint32_t format, bool dynamic,
                        bool keepContents);
    // indexCount / 3 triangles (whole ones); a write-only index buffer of
    // indexCount 16-bit indices, or 32-bit ones without shortIndices. On
    // failure no index buffer (the triangle count is kept as asked).
    bool CreateIndices(CGraphicsDevice& device, int32_t indexCount, bool shortIndices);

    // The whole vertex buffer, or null.
    uint8_t* LockVertices();
    void UnlockVertices();
    // The indices of a 16-bit buffer, or of a 32-bit one; null for the other kind.
    uint16_t* LockIndices();
    uint32_t* LockWideIndices();
    void UnlockIndices();

    // Nothing without vertices. A strip: with indices triangleCount
    // primitives, without vertexCount - 2; a list: with indices
    // triangleCount, without vertexCount / 3.
    void Draw(CGraphicsDevice& device) const;
    // A triangle list of indexCount / 3 triangles from the first index of
    // the source's indices over these vertices; nothing when the range lies
    // outside the source's indices.
    void DrawIndexRange(CGraphicsDevice& device, int32_t firstIndex, int32_t indexCount,
                        const CGeometryBuffer& indexSource) const;
    // The source's triangleCount triangles as a list over these vertices.
    void DrawWithIndices(CGraphicsDevice& device, const CGeometryBuffer& indexSource) const;

    // Lets the device buffers go and keeps the counts and format (a lost
    // device; the owner creates them again).
    void ReleaseBuffers();
    // Lets the buffers go and sets the counts and format to 0.
    void Clear();

    // The shorter names the sprites use.
    uint8_t* Lock() { return LockVertices(); }
    void Unlock() { UnlockVertices(); }
    void Release() { Clear(); }

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTriangleCount() const { return m_triangleCount; }
    int32_t GetIndexCount() const;
    int32_t GetStride() const { return m_stride; }
    uint32_t GetFormat() const { return m_format; }
    bool IsManaged() const { return m_managed; }
    bool IsDynamic() const { return m_dynamic; }
    bool KeepsContents() const { return m_keepContents; }
    bool HasShortIndices() const { return m_shortIndices; }
    const CVertexBuffer* GetBuffer() const { return m_buffer.get(); }
    const CIndexBuffer* GetIndexBuffer() const { return m_indices.get(); }

private:
    void SetStream(CGraphicsDevice& device, const CIndexBuffer* indices) const;

    std::unique_ptr<CVertexBuffer> m_buffer;
    std::unique_ptr<CIndexBuffer> m_indices;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
    bool m_managed = false;
    bool m_dynamic = false;
    bool m_keepContents = false;
    bool m_shortIndices = false;
    int32_t m_stride = 0;
    uint32_t m_format = 0;
    bool m_strip = false;
};
