#include "map/NativeUprising.h"

#include "map/Province.h"

namespace {

std::vector<SNativeUprising>& RecordedNativeUprisings() {
    static std::vector<SNativeUprising> uprisings;
    return uprisings;
}

}  // namespace

void RaiseNativeUprising(CProvince& province, bool notify, int32_t multiplier) {
    RecordedNativeUprisings().push_back({province.GetId(), notify, multiplier});
}

const std::vector<SNativeUprising>& GetRecordedNativeUprisings() { return RecordedNativeUprisings(); }

void ClearRecordedNativeUprisings() { RecordedNativeUprisings().clear(); }
