#pragma once
// The modifier a province keeps of its own; it knows its province, whose
// name heads its lines in the list of an effect's sources.
#include "rules/Modifier.h"

class CProvinceModifier : public CModifier {
public:
    explicit CProvinceModifier(const CProvinceView* province) : m_province(province) {}

    const CProvinceView* GetProvince() const override { return m_province; }
    bool IsProvinceModifier() const override { return true; }

private:
    const CProvinceView* m_province;
};
