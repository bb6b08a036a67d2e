#pragma once
// The series of a statistics ledger graph and their pixel points: the axes'
// bounds rounded outwards to multiples of 4 (so the page labels them at
// quarters), every data point mapped into the graph area, the smallest y on
// its bottom edge. A span of 0 on an axis (one x, or every y the same
// multiple of 4) is widened by 4, so its points lie on the left or bottom
// edge.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Color.h"

struct SGraphLedgerPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SGraphLedgerPoint&) const = default;
};

struct SGraphLedgerSeries {
    std::vector<SGraphLedgerPoint> points;
    // Filled by Layout, one per point.
    std::vector<SGraphLedgerPoint> screenPoints;
    CColor colour;
    std::string name;
};

class CGraphLedgerData {
public:
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 400;

    // Appends a copy and widens the bounds over its points (a series without
    // points widens nothing).
    void AddSeries(const SGraphLedgerSeries& series);
    void AddXLabel(const std::string& label) { m_xLabels.push_back(label); }
    void AddYLabel(const std::string& label) { m_yLabels.push_back(label); }
    // Rounds the bounds and appends every point's pixel position.
    void Layout();

    const std::vector<SGraphLedgerSeries>& GetSeries() const { return m_series; }
    const std::vector<std::string>& GetXLabels() const { return m_xLabels; }
    const std::vector<std::string>& GetYLabels() const { return m_yLabels; }
    int32_t GetMinX() const { return m_minX; }
    int32_t GetMaxX() const { return m_maxX; }
    int32_t GetMinY() const { return m_minY; }
    int32_t GetMaxY() const { return m_maxY; }
    int32_t GetTop() const { return m_top; }
    int32_t GetBottom() const { return m_bottom; }
    int32_t GetLeft() const { return m_left; }
    int32_t GetRight() const { return m_right; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void SetSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }

private:
    std::vector<SGraphLedgerSeries> m_series;
    std::vector<std::string> m_xLabels;
    std::vector<std::string> m_yLabels;
    bool m_hasPoints = false;
    int32_t m_maxX = 0, m_minX = 0, m_maxY = 0, m_minY = 0;
    int32_t m_width = kDefaultWidth;
    int32_t m_height = kDefaultHeight;
    int32_t m_top = 0, m_bottom = 0, m_right = 0, m_left = 0;
};
