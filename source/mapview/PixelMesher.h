#pragma once
// Turns a list of map pixels, each with its own four corner heights, into a
// quad mesh: pixels whose four corners lie at one height merge with their
// flat neighbours into squares and rectangles of up to 32 pixels a side,
// aligned to the list's bounding box; every sloping pixel keeps a quad of
// its own, and those come first. A pure function of its input.
#include <cstdint>
#include <vector>

class CPixelMesher {
public:
    // Heights upper-left, lower-left, lower-right, upper-right (upper: the
    // smaller y, left: the smaller x).
    struct SRecord {
        int32_t x = 0;
        int32_t y = 0;
        float heights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    explicit CPixelMesher(std::vector<SRecord> records) : m_records(std::move(records)) {}

    // Fills the lists: four vertices a quad (x, height, y; upper-left,
    // lower-left, lower-right, upper-right) and six indices b, b + 1, b + 2,
    // b + 2, b + 3, b.
    void Build();
    const std::vector<float>& GetVertices() const { return m_vertices; }
    const std::vector<int32_t>& GetIndices() const { return m_indices; }

private:
    void EmitQuad(const SRecord* corners[4]);

    std::vector<SRecord> m_records;
    std::vector<float> m_vertices;
    std::vector<int32_t> m_indices;
};

// Merges vertices (three floats each) whose every coordinate lies within
// epsilon of an earlier kept vertex into that vertex, in place, and points
// the indices at the kept ones. Neighbouring quads share their corners
// afterwards.
void WeldVertices(std::vector<float>& vertices, std::vector<int32_t>& indices, float epsilon);
