#pragma once
// The province history entry of an advisor who appeared in the province:
// "advisor = { ... }" under its date. The entry owns the advisor; pools and
// countries only refer to it, so it outlives every pool it leaves. Applied
// forwards the advisor joins the pool of its home owner's technology group,
// backwards it leaves every pool; in play it is announced either way.
#include <cstdint>
#include <memory>

#include "map/ProvinceHistory.h"

class CAdvisor;
class CWriter;

class CAdvisorChange : public CProvinceChange {
public:
    CAdvisorChange(CProvince* province, std::unique_ptr<CAdvisor> advisor);
    ~CAdvisorChange() override;

    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    CAdvisor& GetAdvisor() const { return *m_advisor; }

private:
    std::unique_ptr<CAdvisor> m_advisor;
};
