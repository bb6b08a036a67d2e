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

// The case numbers have to follow the order of the table behind GetCountryTabInfo, since the same
// index picks the tab's window, button and name there. An index outside 0 to 7 gives null here,
// while the table falls back to its first entry, so the caller has to check the result.
std::unique_ptr<CCountryTab> MakeCountryTab(CInGameIdler& owner, int32_t index) {
    switch (index) {
        case 0: return std::make_unique<COverviewView>(owner);
        case 1: return std::make_unique<CPoliciesView>(owner);
        case 2: return std::make_unique<CEconomyView>(owner);
        case 3: return std::make_unique<CCourtView>(owner);
        case 4: return std::make_unique<CMilitaryView>(owner);
        case 5: return std::make_unique<CReligionView>(owner);
        case 6: return std::make_unique<CLeadersView>(owner);
        case 7: return std::make_unique<CMissionView>(owner);
        default: return nullptr;
    }
}
