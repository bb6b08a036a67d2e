/*
 * Holds the emperor's tag and the membership bytes in two function-local statics, made on first
 * use and shared by all the functions here. Only adding a province grows the byte table, so an id
 * past its end counts as no member.
 */
#include "country/EmpireMembers.h"

#include <vector>

#include "rules/CountryTag.h"

namespace {

CCountryTag& Emperor() {
    static CCountryTag emperor;
    return emperor;
}

std::vector<uint8_t>& Members() {
    static std::vector<uint8_t> members;
    return members;
}

}  // namespace

const CCountryTag& GetEmperor() { return Emperor(); }

void SetEmperor(const CCountryTag& tag) { Emperor() = tag; }

void AddEmpireProvince(int32_t provinceId) {
    if (provinceId < 0) return;
    std::vector<uint8_t>& members = Members();
    // Adding province 7 to an empty table makes it 8 bytes long, with 0 for ids 0 to 6.
    if (static_cast<size_t>(provinceId) >= members.size()) members.resize(static_cast<size_t>(provinceId) + 1, 0);
    members[static_cast<size_t>(provinceId)] = 1;
}

void RemoveEmpireProvince(int32_t provinceId) {
    if (provinceId >= 0 && static_cast<size_t>(provinceId) < Members().size())
        Members()[static_cast<size_t>(provinceId)] = 0;
}

bool IsEmpireProvince(int32_t provinceId) {
    return provinceId >= 0 && static_cast<size_t>(provinceId) < Members().size() &&
           Members()[static_cast<size_t>(provinceId)] != 0;
}

void ClearEmpireMembers() {
    Emperor() = CCountryTag();
    Members().clear();
}
