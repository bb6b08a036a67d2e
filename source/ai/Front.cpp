#include "ai/Front.h"

#include <algorithm>

#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Unit.h"

namespace {

CProvince* FrontProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(id) : nullptr;
}

}  // namespace

CFront::CFront(CAIAgent& king) : CAIPlan(king) {}

CFront::~CFront() {
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces)
        if (CProvince* province = FrontProvince(record->GetProvinceId()); province && province->GetFront() == this)
            province->SetFront(nullptr);
}

void CFront::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
    SetThinkCountdown(1);
}

void CFront::Think() { SetThinkCountdown(1); }

bool CFront::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}

void CFront::RemoveArmy(CUnit& army) {
    m_armies.erase(std::remove(m_armies.begin(), m_armies.end(), &army), m_armies.end());
}

CFrontProvince& CFront::AddFrontProvince(CProvince& province) {
    m_provinces.push_back(std::make_unique<CFrontProvince>(province.GetId()));
    province.SetFront(this);
    return *m_provinces.back();
}

CFrontProvince* CFront::FindFrontProvince(int32_t provinceId) const {
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces)
        if (record->GetProvinceId() == provinceId) return record.get();
    return nullptr;
}

bool CFront::HoldsOwnerArea(const COwnerArea& area) const {
    return std::any_of(m_provinces.begin(), m_provinces.end(), [&area](const std::unique_ptr<CFrontProvince>& record) {
        const CProvince* province = FrontProvince(record->GetProvinceId());
        return province && province->GetOwnerArea() == &area;
    });
}

COwnerArea* CFront::GetMainOwnerArea() const {
    COwnerArea* best = nullptr;
    int32_t bestScore = 0;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        const CProvince* province = FrontProvince(record->GetProvinceId());
        COwnerArea* area = province ? province->GetOwnerArea() : nullptr;
        if (!area) continue;
        const int32_t score = area->GetTag() == GetTag() ? 101 : area->BordersCountry(GetTag()) ? 51 : 1;
        if (score > bestScore) {
            best = area;
            bestScore = score;
        }
    }
    return best;
}

bool CFront::IsPendingUnit(const CId& /*id*/) const { return false; }
