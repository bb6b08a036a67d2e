#pragma once
// The game's own object types of the interface files: "flagType", the cloth
// of a waving flag (one mesh shared by every flag of the type), and
// "projectionType", a decal projected from above onto a province or another
// object, which can grow, pulse, spin and fade out (selection and order marks).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/GraphicalObject.h"
#include "graphics/ObjectType.h"

class CGraphics;
class CIndexBuffer;
class CVertexBuffer;

class CFlagType : public C3dObjectType {
public:
    static constexpr int32_t kColumns = 40;
    static constexpr int32_t kVertexCount = 2 * kColumns;
    static constexpr int32_t kTriangleCount = 2 * (kColumns - 1);
    static constexpr int32_t kVertexStride = 36;

    explicit CFlagType(CGraphics& graphics);
    ~CFlagType() override;

    // "size = { x = .. y = .. }" (4 x 3 unless given).
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Builds the cloth: two rows of 40 vertices, the lower at a third of a
    // square's height below the upper for the default 4 x 3 size.
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // Flags are made by the game's graphics with their country, never by the type.
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }

    // Draws the cloth with the states and the effect pass the caller set.
    void Draw(CGraphicsDevice& device) const;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const CVertexBuffer* GetVertexBuffer() const { return m_vertices.get(); }
    const CIndexBuffer* GetIndexBuffer() const { return m_indices.get(); }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTriangleCount() const { return m_triangleCount; }

private:
    CGraphics* m_graphics;
    std::unique_ptr<CVertexBuffer> m_vertices;
    std::unique_ptr<CIndexBuffer> m_indices;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
    float m_width = 4.0f;
    float m_height = 3.0f;
};

// What one draw of a decal works out: its size now and its alpha, or done.
struct SProjectionFrame {
    bool done = false;
    float size = 0.0f;
    float alpha = 0.0f;
};

class CProjectionType : public C3dObjectType {
public:
    explicit CProjectionType(CGraphics& graphics);
    ~CProjectionType() override;

    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // A plain object of the type; decals come from CKT7Graphics::CreateProjection.
    std::unique_ptr<C3dObject> CreateObject() override;

    // The size and alpha at `now` of a decal started at `start`; the pulse
    // counts from the end of its growth (pulseReference, moved while it grows).
    SProjectionFrame Evaluate(double now, double start, double& pulseReference) const;
    // Draws the decal onto the target as the camera sees it; sets done (and
    // draws nothing) once its duration and fadeout have passed.
    void DrawProjection(C3dObject& target, const SMatrix& cameraView, const SVector3& position, double start,
                        double& pulseReference, bool& done);

    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetTextureHandle() const { return m_texture; }
    bool IsAdditative() const { return m_additative; }
    bool IsPulsating() const { return m_pulsating; }
    float GetSize() const { return m_size; }
    float GetExpanding() const { return m_expanding; }
    float GetDuration() const { return m_duration; }
    float GetFadeout() const { return m_fadeout; }
    float GetSpin() const { return m_spin; }

    // The texture transform that maps camera-space positions onto the
    // decal's texture: inverse camera view x projector view x projector
    // projection x bias.
    static SMatrix MakeTextureTransform(const SMatrix& cameraView, const SVector3& point, float size, float angle);

private:
    CGraphics* m_graphics;
    int32_t m_texture = -1;
    std::string m_textureFile;
    bool m_additative = false;
    bool m_pulsating = false;
    float m_expanding = 0.0f;
    float m_size = 5.0f;
    float m_pulseLowest = 0.4f;
    float m_pulseSpeed = 3.0f;
    float m_spin = 0.0f;
    float m_duration = 0.0f;
    float m_fadeout = 0.0f;
};

// A decal on a target object. Once done it leaves its scene through the
// graphics' timed objects.
class CProjectionObject : public C3dVisibleObject {
public:
    CProjectionObject(CProjectionType* type, CGraphics& graphics, C3dObject* target);

    void SetTarget(C3dObject* target) { m_target = target; }
    C3dObject* GetTarget() const { return m_target; }
    bool IsDone() const { return m_done; }
    double GetStartTime() const { return m_start; }

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) override;

private:
    void Draw();

    CGraphics* m_graphics;
    C3dObject* m_target;
    double m_start;
    double m_pulseReference;
    bool m_done = false;
};
