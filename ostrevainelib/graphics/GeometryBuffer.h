#pragma once
// A holder of one vertex buffer with its vertex count, stride and format,
// drawn as a triangle strip or list: the quads of the text sprites and the
// like. (Index buffers and declarations come with the types that need them.)
#include <cstdint>
#include <memory>

class CGraphicsDevice;
class CVertexBuffer;

class CGeometryBuffer {
public:
    CGeometryBuffer();
    ~CGeometryBuffer();
    CGeometryBuffer(const CGeometryBuffer&) = delete;
    CGeometryBuffer& operator=(const CGeometryBuffer&) = delete;

    // The managed pool (kept by the device over a reset) instead of the default one.
    void SetManaged(bool managed) { m_managed = managed; }
    void SetStrip(bool strip) { m_strip = strip; }
    bool IsEmpty() const { return m_vertexCount == 0; }
    // count x stride bytes, write-only; dynamic when asked. On failure the
    // count stays 0 and there is no buffer.
    bool CreateVertices(CGraphicsDevice& device, int32_t count, int32_t stride, uint32_t format, bool dynamic,
                        bool keep);
    // The whole buffer, or null.
    uint8_t* Lock();
    void Unlock();
    // Nothing without vertices; else a strip of count - 2 or a list of count / 3 triangles.
    void Draw(CGraphicsDevice& device) const;
    void Release();

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetStride() const { return m_stride; }
    uint32_t GetFormat() const { return m_format; }
    const CVertexBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    std::unique_ptr<CVertexBuffer> m_buffer;
    int32_t m_vertexCount = 0;
    int32_t m_stride = 0;
    uint32_t m_format = 0;
    bool m_managed = false;
    bool m_dynamic = false;
    bool m_strip = false;
};
