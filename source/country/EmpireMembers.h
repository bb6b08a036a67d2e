#pragma once
// The elective empire as far as provinces ask: who is emperor, and which
// provinces belong to the empire (one byte per province id). Kept here
// until the empire holds its emperor and its members itself.
#include <cstdint>

class CCountryTag;

// The emperor's tag; the empty tag "---" while there is none.
const CCountryTag& GetEmperor();
void SetEmperor(const CCountryTag& tag);

// Sets or clears the province's byte (an id below 0 is ignored).
void AddEmpireProvince(int32_t provinceId);
void RemoveEmpireProvince(int32_t provinceId);
bool IsEmpireProvince(int32_t provinceId);
// No emperor and no member provinces.
void ClearEmpireMembers();
