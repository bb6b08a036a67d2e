/*
 * Converts, reads and writes a two-float map point, leaving any key other than x and y to the base
 * class.
 */
#include "rules/Points.h"

#include <cmath>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

// A float cut towards zero; out-of-range values would be undefined behaviour
// in a plain conversion.
int32_t Truncate(float f) {
    if (std::isnan(f)) return 0;
    // 2147483648.0f is two to the 31st, exact as a float, while INT32_MAX would round up to it;
    // hence the test with >=, which stops the first value too large to convert.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace

SPoint CMapPoint::ToPoint() const { return {Truncate(m_x), Truncate(m_y)}; }

void CMapPoint::WriteMembers(CWriter& writer) const {
    writer.WriteFloat(KW_X, m_x);
    writer.WriteFloat(KW_Y, m_y);
}

void CMapPoint::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_X:
            reader.ReadFloat(m_x);
            break;
        case KW_Y:
            reader.ReadFloat(m_y);
            break;
        default:
            CPersistent::ReadToken(reader, keyId);
            break;
    }
}
