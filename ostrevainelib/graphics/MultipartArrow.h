#pragma once
// Multipart arrows: a planned route on the 3D map drawn as ribbons lying on
// the terrain, one segment a leg, filled leg by leg as the movement
// advances; the last segment carries the arrow head. The arrow type
// (graphics/ArrowType.h) gives the width, the textures, the two colours and
// the "ArrowEffect" that draws them.
//
// A ribbon follows a cardinal spline (s = 0.7) through the leg's points,
// five samples an interval, 0.6 above the higher of the terrain heights at
// its two edges (GetHeight, which the game's arrow answers from the map).
// Each vertex colour carries a stripe counter in its low 24 bits; the
// effect shows the first colour on the vertices whose counter lies below the
// fill ("CurrentState" = fill / 100 x stripes / 256) and the second beyond.
// The first segment's first 12 vertices are transparent, so an arrow starts
// softly under the unit that moves.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/Matrix.h"

class CArrowType;
class CGraphics;
class CMultipartArrow;
class CScene;
class CStripRecord;
class CTexturedStrip;

// One leg of a route: its control points and whether it is drawn.
struct SArrowLeg {
    std::vector<SVector3> points;
    bool drawn = true;
};

class CArrowSegment : public C3dVisibleObject {
public:
    static constexpr int32_t kSubdivisions = 4;
    static constexpr int32_t kTransparentVertices = 12;
    static constexpr float kHeightAboveTerrain = 0.6f;
    static constexpr float kTension = -0.4f;

    // The last segment first pulls its third-to-last point 30 % of the way
    // towards the second-to-last and drops its final point (a leg of fewer
    // than three points is left as it is).
    CArrowSegment(CArrowType* type, CGraphics& graphics, const SArrowLeg& leg, CScene* scene, int32_t legIndex,
                  int32_t startIndex, CMultipartArrow* arrow, const SVector3& origin, bool first, bool last);
    ~CArrowSegment() override;

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) override;
    // Visible; the enabled flag plays no part.
    bool IsShown() const override { return IsVisible(); }

    void BuildGeometry(bool first, bool last);
    // The head on the control points as stored (no terrain height).
    void BuildHead();

    int32_t GetFill() const { return m_fill; }
    void SetFill(int32_t fill) { m_fill = fill; }
    int32_t GetStripeCount() const { return m_stripes; }
    int32_t GetLegIndex() const { return m_legIndex; }
    const std::vector<SVector3>& GetControlPoints() const { return m_points; }
    const std::vector<SVector3>& GetPositions() const { return m_positions; }
    const std::vector<SVector2>& GetTextureCoordinates() const { return m_coordinates; }
    // Alpha in the high byte, the stripe counter below.
    const std::vector<uint32_t>& GetColours() const { return m_colours; }
    bool HasRibbon() const { return m_ribbon != nullptr; }
    bool HasHead() const { return m_head != nullptr; }
    const std::vector<SVector3>& GetHeadPositions() const { return m_headPositions; }
    const std::vector<SVector2>& GetHeadCoordinates() const { return m_headCoordinates; }
    // The value the effect's "CurrentState" gets.
    float GetCurrentState() const { return float(m_fill) / 100.0f * float(m_stripes) / 256.0f; }

private:
    SVector3 SplinePoint(int32_t interval, float t) const;
    float TerrainHeight(const SVector3& relative) const;

    CArrowType* m_arrowType;
    CScene* m_ownerScene;
    CGraphics& m_graphics;
    CMultipartArrow* m_arrow;
    std::vector<SVector3> m_points;
    std::vector<SVector3> m_positions;
    std::vector<SVector2> m_coordinates;
    std::vector<uint32_t> m_colours;
    std::unique_ptr<CStripRecord> m_ribbon;
    std::unique_ptr<CTexturedStrip> m_head;
    std::vector<SVector3> m_headPositions;
    std::vector<SVector2> m_headCoordinates;
    SVector3 m_origin;
    int32_t m_legIndex;
    int32_t m_startIndex;
    int32_t m_fill = 0;
    int32_t m_stripes = 0;
};

class CMultipartArrow {
public:
    // Nothing is made until Build. The origins pair with the legs; a leg
    // without an origin is not built.
    CMultipartArrow(CArrowType* type, CGraphics& graphics, CScene& scene, std::vector<SArrowLeg> route,
                    std::vector<SVector3> origins, int32_t startIndex, bool openEnd);
    virtual ~CMultipartArrow();
    CMultipartArrow(const CMultipartArrow&) = delete;
    CMultipartArrow& operator=(const CMultipartArrow&) = delete;

    // The terrain height at a map position; 0 here.
    virtual float GetHeight(float x, float z) const;

    // A segment for each drawn leg, added to the scene; then the newest
    // builds the head.
    void Build();
    void ShowAll();
    void HideAll();
    // Fills the segments in leg order: the k-th is full past 100 k, empty
    // below 100 (k - 1), else filled by the rest.
    void AddProgress(int32_t amount);
    // Takes the first segment away (deleted); progress and every fill back to 0.
    void RemoveFirst();

    int32_t GetProgress() const { return m_progress; }
    const std::list<CArrowSegment*>& GetSegments() const { return m_segments; }
    size_t GetSegmentCount() const { return m_segments.size(); }

private:
    CArrowType* m_type;
    CGraphics& m_graphics;
    CScene& m_scene;
    std::vector<SArrowLeg> m_route;
    std::vector<SVector3> m_origins;
    std::list<CArrowSegment*> m_segments;
    int32_t m_progress = 0;
    int32_t m_startIndex;
    bool m_openEnd;
};
