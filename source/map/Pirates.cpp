#include "map/Pirates.h"

#include "map/Province.h"

namespace {

std::vector<SPirateRising>& RecordedPirateRisings() {
    static std::vector<SPirateRising> risings;
    return risings;
}

}  // namespace

void SpawnPirates(CProvince& province, const CCountryTag& friendTag) {
    RecordedPirateRisings().push_back({province.GetId(), friendTag});
}

const std::vector<SPirateRising>& GetRecordedPirateRisings() { return RecordedPirateRisings(); }

void ClearRecordedPirateRisings() { RecordedPirateRisings().clear(); }
