// The in-game screen's eight country tabs, made by index.
#include <memory>

#include "countryview/CountryTab.h"
#include "countryview/CourtView.h"
#include "countryview/EconomyView.h"
#include "countryview/LeadersView.h"
#include "countryview/MilitaryView.h"
#include "countryview/MissionView.h"
#include "countryview/OverviewView.h"
#include "countryview/PoliciesView.h"
#include "countryview/ReligionView.h"

namespace {

// A tab whose contents are not built yet: its empty window, shown while it
// is current.
class CEmptyCountryTab : public CCountryTab {
public:
    CEmptyCountryTab(CInGameIdler& owner, int32_t index) : CCountryTab(owner), m_index(index) {
        const SCountryTabInfo& info = GetCountryTabInfo(index);
        CreateTabWindow(info.window, info.tag);
    }
    std::string Name() const override { return GetCountryTabInfo(m_index).name; }

private:
    int32_t m_index;
};

}  // namespace

std::unique_ptr<CCountryTab> MakeCountryTab(CInGameIdler& owner, int32_t index) {
    switch (index) {
        // Each tab's own class takes its case here as it is built.
        case 0: return std::make_unique<COverviewView>(owner);
        case 1: return std::make_unique<CPoliciesView>(owner);
        case 2: return std::make_unique<CEconomyView>(owner);
        case 3: return std::make_unique<CCourtView>(owner);
        case 4: return std::make_unique<CMilitaryView>(owner);
        case 5: return std::make_unique<CReligionView>(owner);
        case 6: return std::make_unique<CLeadersView>(owner);
        case 7: return std::make_unique<CMissionView>(owner);
        default:
            return std::make_unique<CEmptyCountryTab>(owner, index);
    }
}
