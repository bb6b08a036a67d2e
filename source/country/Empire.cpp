#include "country/Empire.h"

#include <algorithm>

#include "core/SingletonOwner.h"
#include "country/EmpireMembers.h"

bool CEmpire::IsElector(const CCountryTag& tag) const {
    return std::find(m_electors.begin(), m_electors.end(), tag) != m_electors.end();
}

void CEmpire::AddElector(const CCountryTag& tag) {
    if (!IsElector(tag)) m_electors.push_back(tag);
}

void CEmpire::RemoveElector(const CCountryTag& tag) {
    const auto it = std::find(m_electors.begin(), m_electors.end(), tag);
    if (it != m_electors.end()) m_electors.erase(it);
}

const CCountryTag& CEmpire::GetEmperor() const { return ::GetEmperor(); }

void CEmpire::HoldElection() {}

CEmpire& GetEmpire() { return CSingletonOwner<CEmpire>::Get(); }

void DestroyEmpire() { CSingletonOwner<CEmpire>::Destroy(); }
