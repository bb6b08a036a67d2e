/*
 * Collects the data series of a graph and maps their points to pixels. AddSeries keeps the running
 * bounds; Layout rounds them and projects the points. Layout appends to screenPoints, so it runs
 * once, after the last AddSeries.
 */
#include "gui/GraphLedgerData.h"

#include <algorithm>

#include "core/Saturate.h"

namespace {

// The largest multiple of 4 not above the value.
int64_t FloorToFour(int64_t value) { return value >= 0 ? value / 4 * 4 : -((-value + 3) / 4 * 4); }

}  // namespace

void CGraphLedgerData::AddSeries(const SGraphLedgerSeries& series) {
    for (const SGraphLedgerPoint& point : series.points) {
        // The first point seeds the bounds; otherwise the initial 0 would count as data.
        if (!m_hasPoints) {
            m_minX = m_maxX = point.x;
            m_minY = m_maxY = point.y;
            m_hasPoints = true;
        }
        m_minX = std::min(m_minX, point.x);
        m_maxX = std::max(m_maxX, point.x);
        m_minY = std::min(m_minY, point.y);
        m_maxY = std::max(m_maxY, point.y);
    }
    m_series.push_back(series);
}

void CGraphLedgerData::Layout() {
    int64_t bottom = FloorToFour(m_minY);
    // Rounds up by flooring the negated value: 10 gives -12, so 12. In 64 bits the smallest int32
    // can be negated too.
    int64_t top = -FloorToFour(-static_cast<int64_t>(m_maxY));
    const int64_t left = m_minX;
    // Only the span becomes a multiple of 4: 3 to 10 ends at 11.
    int64_t right = m_maxX + (4 - (static_cast<int64_t>(m_maxX) - left) % 4) % 4;
    // One x, or every y one multiple of 4: the span would be 0.
    if (right == left) right += 4;
    if (top == bottom) top += 4;
    m_bottom = SaturateToInt32(bottom);
    m_top = SaturateToInt32(top);
    m_left = SaturateToInt32(left);
    m_right = SaturateToInt32(right);
    const double spanX = static_cast<double>(right - left);
    const double spanY = static_cast<double>(top - bottom);
    for (SGraphLedgerSeries& series : m_series)
        for (const SGraphLedgerPoint& point : series.points) {
            const double px = static_cast<double>(point.x - left) / spanX * m_width;
            // Pixel y grows downwards: y 3 between 0 and 12 at height 400 gives 300.
            const double py = m_height - static_cast<double>(point.y - bottom) / spanY * m_height;
            series.screenPoints.push_back({static_cast<int32_t>(px), static_cast<int32_t>(py)});
        }
}
