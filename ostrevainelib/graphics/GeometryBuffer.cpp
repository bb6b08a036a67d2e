/*
 * Holds geometry on the device and issues its draw calls. CreateVertices and CreateIndices make
 * the buffers, the owner fills them between a lock and an unlock, and the draw methods bind them
 * through SetStream first. Indices may come from another CGeometryBuffer, so several vertex sets
 * can be drawn with one index set.
 */
#include "graphics/GeometryBuffer.h"

#include "graphics/GraphicsDevice.h"

// Both flags are only stored here: managed is read when a buffer is created, strip at each Draw,
// so changing managed later does not move an existing buffer.
CGeometryBuffer::CGeometryBuffer(bool managed, bool strip) : m_managed(managed), m_strip(strip) {}
CGeometryBuffer::~CGeometryBuffer() = default;

bool CGeometryBuffer::CreateVertices(CGraphicsDevice& device, int32_t count, int32_t stride, uint32_t format,
                                     bool dynamic, bool keepContents) {
    // The old buffer and its count go first, so a failed call leaves nothing drawable behind.
    m_buffer.reset();
    m_vertexCount = 0;
    m_stride = 0;
    if (count <= 0 || stride <= 0) return false;
    const uint32_t usage = USAGE_WRITEONLY | (dynamic ? USAGE_DYNAMIC : USAGE_NONE);
    // The size is multiplied in 64 bits: 100,000,000 vertices of 32 bytes are 3,200,000,000 bytes,
    // more than an int32_t holds.
    m_buffer = device.CreateVertexBuffer(int64_t(count) * stride, usage, format, m_managed ? POOL_MANAGED : POOL_DEFAULT);
    if (!m_buffer) return false;
    m_format = format;
    m_dynamic = dynamic;
    m_vertexCount = count;
    m_keepContents = keepContents;
    m_stride = stride;
    return true;
}

bool CGeometryBuffer::CreateIndices(CGraphicsDevice& device, int32_t indexCount, bool shortIndices) {
    m_indices.reset();
    // Whole triangles only: 10 indices give 3.
    m_triangleCount = indexCount > 0 ? indexCount / 3 : 0;
    m_shortIndices = shortIndices;
    if (indexCount <= 0) return false;
    m_indices = device.CreateIndexBuffer(indexCount, USAGE_WRITEONLY | (shortIndices ? USAGE_NONE : USAGE_INDEX32),
                                         m_managed ? POOL_MANAGED : POOL_DEFAULT);
    return m_indices != nullptr;
}

uint8_t* CGeometryBuffer::LockVertices() { return m_buffer ? m_buffer->Lock() : nullptr; }

void CGeometryBuffer::UnlockVertices() {
    if (m_buffer) m_buffer->Unlock();
}

uint16_t* CGeometryBuffer::LockIndices() { return m_indices ? m_indices->Lock() : nullptr; }

uint32_t* CGeometryBuffer::LockWideIndices() { return m_indices ? m_indices->LockWide() : nullptr; }

void CGeometryBuffer::UnlockIndices() {
    if (m_indices) m_indices->Unlock();
}

int32_t CGeometryBuffer::GetIndexCount() const { return m_indices ? m_indices->GetCount() : 0; }

void CGeometryBuffer::SetStream(CGraphicsDevice& device, const CIndexBuffer* indices) const {
    // Format 0 leaves the vertex format already set on the device in force.
    if (m_format != 0) device.SetVertexFormat(m_format);
    device.SetStreamSource(m_buffer.get(), m_stride);
    device.SetIndices(indices);
}

void CGeometryBuffer::Draw(CGraphicsDevice& device) const {
    // The pointer is tested besides the count because ReleaseBuffers drops the buffer and keeps
    // the count.
    if (m_vertexCount == 0 || !m_buffer) return;
    SetStream(device, m_indices.get());
    const EPrimitive primitive = m_strip ? PRIM_TRIANGLESTRIP : PRIM_TRIANGLELIST;
    if (m_indices)
        device.DrawIndexedPrimitive(primitive, 0, 0, m_vertexCount, 0, m_triangleCount);
    else
        device.DrawPrimitive(primitive, 0, m_strip ? m_vertexCount - 2 : m_vertexCount / 3);
}

void CGeometryBuffer::DrawIndexRange(CGraphicsDevice& device, int32_t firstIndex, int32_t indexCount,
                                     const CGeometryBuffer& indexSource) const {
    if (m_vertexCount == 0 || !m_buffer || !indexSource.m_indices) return;
    // The sum is made in 64 bits so that a large first index cannot wrap past the check. With 12
    // source indices, first 6 and count 6 pass (12), count 7 is refused (13).
    if (firstIndex < 0 || indexCount < 3 || int64_t(firstIndex) + indexCount > indexSource.GetIndexCount()) return;
    SetStream(device, indexSource.m_indices.get());
    device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, m_vertexCount, firstIndex, indexCount / 3);
}

void CGeometryBuffer::DrawWithIndices(CGraphicsDevice& device, const CGeometryBuffer& indexSource) const {
    if (m_vertexCount == 0 || !m_buffer || !indexSource.m_indices) return;
    // The stream is this object's vertices with the source's indices, so each index must lie
    // within this object's vertex count.
    SetStream(device, indexSource.m_indices.get());
    device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, m_vertexCount, 0, indexSource.m_triangleCount);
}

// IsEmpty stays false afterwards if there was geometry, since it looks at the counts and not at
// the buffers.
void CGeometryBuffer::ReleaseBuffers() {
    m_buffer.reset();
    m_indices.reset();
}

void CGeometryBuffer::Clear() {
    m_buffer.reset();
    m_indices.reset();
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_format = 0;
}
