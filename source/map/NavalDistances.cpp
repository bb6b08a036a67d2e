// The naval distance table: for every pair of naval indices the length of the
// sea path the sea search finds, kept in "cache/navaldist.bin" (N x N
// little-endian floats, row by row, no header).
#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "system/Log.h"

namespace {

size_t Entry(int32_t row, int32_t column, int32_t n) {
    return static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column);
}

}  // namespace

void CMap::BuildNavalDistances() {
    const int32_t n = m_navalCount;
    m_navalDistances.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
    if (!m_cachesStale && ReadNavalDistanceCache()) return;
    ComputeNavalDistances();

    std::vector<uint8_t> bytes(m_navalDistances.size() * 4);
    for (size_t k = 0; k < m_navalDistances.size(); ++k) WriteLittleFloat(bytes.data() + 4 * k, m_navalDistances[k]);
    WriteMapCacheFile(*this, m_navalDistancePath, bytes.data(), bytes.size());
}

void CMap::ComputeNavalDistances() {
    const int32_t n = m_navalCount;
    m_navalDistances.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);

    std::vector<int32_t> path;
    for (const auto& s : m_templates) {
        const int32_t g = s->GetNavalIndex();
        if (g < 0 || g >= n) continue;
        for (const auto& t : m_templates) {
            const int32_t m = t->GetNavalIndex();
            if (m < 0 || m >= n || m_navalDistances[Entry(m, g, n)] != 0.0f) continue;
            path.clear();
            float d = 0.0f;
            if (CPathFind::FindSeaPath(*this, s->GetId(), t->GetId(), path) && !path.empty()) {
                int32_t previous = s->GetId();
                for (int32_t b : path) {
                    d = d + static_cast<float>(GetDistance(previous, b).GetRaw()) / 1000.0f;
                    const CProvinceTemplate* step = GetProvinceTemplate(b);
                    const int32_t k = step ? step->GetNavalIndex() : -1;
                    // A province along the way without a naval index has no
                    // row or column to fill.
                    if (k >= 0 && k < n) {
                        m_navalDistances[Entry(k, g, n)] = d;
                        m_navalDistances[Entry(g, k, n)] = d;
                    }
                    previous = b;
                }
            }
            m_navalDistances[Entry(g, m, n)] = d;
            m_navalDistances[Entry(m, g, n)] = d;
        }
    }
}

bool CMap::ReadNavalDistanceCache() {
    const size_t expected = m_navalDistances.size() * 4;
    CBlob bytes;
    try {
        CDiscFile file(m_navalDistancePath, CFile::KIND_BINARY, false);
        file.ReadAll(bytes);
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "map", 2200) << "File exception:\n" << e.GetDescription() << "\n";
        return false;
    }
    if (bytes.GetSize() != expected) {
        // A table for another number of naval provinces is never trusted.
        LogLine(LOG_ERROR, "map", 2206) << "File exception:\n" << m_navalDistancePath << " holds " << bytes.GetSize()
                                        << " bytes where " << expected << " are needed\n";
        return false;
    }
    for (size_t k = 0; k < m_navalDistances.size(); ++k) m_navalDistances[k] = ReadLittleFloat(bytes.GetData() + 4 * k);
    return true;
}

CFixedPoint CMap::GetNavalDistance(int32_t a, int32_t b) const {
    const CProvinceTemplate* ta = GetProvinceTemplate(a);
    const CProvinceTemplate* tb = GetProvinceTemplate(b);
    if (!ta || !tb) return CFixedPoint(0);
    const int32_t ia = ta->GetNavalIndex();
    const int32_t ib = tb->GetNavalIndex();
    if (ia < 0 || ib < 0 || ia >= m_navalCount || ib >= m_navalCount) return CFixedPoint(0);
    const size_t entry = Entry(ib, ia, m_navalCount);
    if (entry >= m_navalDistances.size()) return CFixedPoint(0);
    return FixedFromFloat(m_navalDistances[entry]);
}
