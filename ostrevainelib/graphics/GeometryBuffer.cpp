#include "graphics/GeometryBuffer.h"

#include "graphics/GraphicsDevice.h"

CGeometryBuffer::CGeometryBuffer() = default;
CGeometryBuffer::~CGeometryBuffer() = default;

bool CGeometryBuffer::CreateVertices(CGraphicsDevice& device, int32_t count, int32_t stride, uint32_t format,
                                     bool dynamic, bool /*keep*/) {
    Release();
    if (count <= 0 || stride <= 0) return false;
    const uint32_t usage = USAGE_WRITEONLY | (dynamic ? USAGE_DYNAMIC : USAGE_NONE);
    m_buffer = device.CreateVertexBuffer(int64_t(count) * stride, usage, format, m_managed ? POOL_MANAGED : POOL_DEFAULT);
    if (!m_buffer) return false;
    m_vertexCount = count;
    m_stride = stride;
    m_format = format;
    m_dynamic = dynamic;
    return true;
}

uint8_t* CGeometryBuffer::Lock() { return m_buffer ? m_buffer->Lock() : nullptr; }

void CGeometryBuffer::Unlock() {
    if (m_buffer) m_buffer->Unlock();
}

void CGeometryBuffer::Draw(CGraphicsDevice& device) const {
    if (!m_buffer || m_vertexCount == 0) return;
    device.SetVertexFormat(m_format);
    device.SetStreamSource(m_buffer.get(), m_stride);
    if (m_strip)
        device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, m_vertexCount - 2);
    else
        device.DrawPrimitive(PRIM_TRIANGLELIST, 0, m_vertexCount / 3);
}

void CGeometryBuffer::Release() {
    m_buffer.reset();
    m_vertexCount = 0;
}
