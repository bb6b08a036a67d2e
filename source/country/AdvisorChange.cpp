#include "country/AdvisorChange.h"

#include <utility>

#include "country/Advisor.h"
#include "data/Keywords.h"
#include "data/Writer.h"

CAdvisorChange::CAdvisorChange(CProvince* province, std::unique_ptr<CAdvisor> advisor)
    : CProvinceChange(province), m_advisor(std::move(advisor)) {}

CAdvisorChange::~CAdvisorChange() = default;

int32_t CAdvisorChange::GetType() const { return KW_ADVISOR; }

void CAdvisorChange::WriteLine(CWriter& writer) const { writer.WriteObject(KW_ADVISOR, *m_advisor); }
