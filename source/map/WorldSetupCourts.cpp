/*
 * Gives the countries that hold land their governments, rulers, ties and debts, drawing from one
 * generator so that a seed gives the same courts over the same land. The steps build on each
 * other: governments decide which countries count as crowns, the crowning loop makes the senior's
 * ruler that the union then shares, and marriages pair the crowns the union leaves over. The order
 * of the draws is part of the result, so a draw added or moved changes what comes after it.
 */
#include "map/WorldSetupCourts.h"

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "rules/GameView.h"
#include "rules/Government.h"

namespace {

// The courts' own generator, apart from the land's.
constexpr uint32_t kCourtsSeedOffset = 7919;
// Upper limits: a map with few landed countries gets fewer of each.
constexpr size_t kCourtsElectors = 7;
constexpr size_t kCourtsMarriages = 4;
constexpr size_t kCourtsLoans = 3;

class CCourtsRandom {
public:
    explicit CCourtsRandom(uint32_t seed) { m_generator.Seed(static_cast<int32_t>(seed + kCourtsSeedOffset)); }
    // lowest .. highest.
    int32_t Between(int32_t lowest, int32_t highest) {
        // Clearing the sign bit keeps the remainder from going negative. Between(3, 9) takes draw
        // % 7, which is 0 to 6, and so returns 3 to 9. The highest must not be below the lowest.
        const int32_t draw = m_generator.Next() & 0x7FFFFFFF;
        return lowest + draw % (highest - lowest + 1);
    }
    CRandomGenerator& Generator() { return m_generator; }

private:
    CRandomGenerator m_generator;
};

// Null for a name that is missing or invalid, which lets the caller fall back on the crown.
const CGovernment* CourtsGovernment(const char* name) {
    const CGovernment* government = GetGovernmentDatabase().Find(name);
    return government && government->IsValid() ? government : nullptr;
}

// Dated today and handed over to the game's relations, which own it from then on. The order of the
// tags matters for a union: the senior comes first.
template <class T>
void AddCourtsRelation(const CCountryTag& first, const CCountryTag& second) {
    auto relation = std::make_unique<T>();
    relation->Init(first, second, GetCurrentGameDate());
    AddGameRelation(std::move(relation));
}

// A ruler of the country's own names (a republic's from its leader names),
// crowned up to forty years ago.
void CrownCourtsRuler(CCountry& country, CCourtsRandom& random) {
    CMonarch* ruler = CreateMonarch();
    const bool republic = country.GetGovernment()->HasRepublicanName();
    const std::string name = republic ? country.GenerateLeaderName(false, &random.Generator())
                                      : country.GenerateMonarchName(ruler, nullptr, &random.Generator());
    ruler->AssignNewMonarchId();
    ruler->SetName(name);
    ruler->SetADM(random.Between(3, 9));
    ruler->SetDIP(random.Between(3, 9));
    ruler->SetMIL(random.Between(3, 9));
    country.InstallRuler(ruler, true, true);
    // At most 40 * 365 = 14600 days back, leap days not counted.
    CKT7Date start = GetCurrentGameDate();
    start.AddDays(-random.Between(0, 40 * 365));
    country.SetMonarchStartDate(start);
    // A government with a term counts it from the day the ruler took office.
    if (country.GetGovernment()->GetDuration() != 0) country.SetLastElection(start);
}

}  // namespace

SWorldSetupCourts SetUpSeededCourts(uint32_t seed) {
    SWorldSetupCourts result;
    ClearGameRelations();
    GetEmpire().Clear();
    CCourtsRandom random(seed);

    std::vector<CCountry*> landed;
    const CCountryDatabase& table = *GetCountryDatabase();
    // Index 0 is passed over, as are special tags and countries without a province.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (country && !country->GetTag().IsSpecial() && !country->GetProvinces().empty()) landed.push_back(country);
    }
    const CGovernment* crown = CourtsGovernment("crown_rule");
    const CGovernment* republic = CourtsGovernment("merchant_league");
    const CGovernment* theocracy = CourtsGovernment("temple_rule");
    for (size_t k = 0; k < landed.size(); ++k) {
        // The second country becomes the republic and the third the theocracy. If either
        // government is not found, that country takes the crown; if the crown is missing too, it
        // keeps the government it had.
        const CGovernment* government = k == 1 && republic ? republic : k == 2 && theocracy ? theocracy : crown;
        if (government) landed[k]->SetGovernment(government, true);
    }

    // The union's junior shares its senior's ruler: the last two crowns.
    std::vector<CCountry*> crowns;
    for (CCountry* country : landed)
        if (country->GetGovernment() && country->GetGovernment()->IsMonarchy() &&
            !country->GetGovernment()->IsReligious())
            crowns.push_back(country);
    // With four crowns the senior is number 2 and the junior number 3 counted from 0, which leaves
    // 0 and 1 to marry. With fewer there is no union.
    CCountry* senior = crowns.size() >= 4 ? crowns[crowns.size() - 2] : nullptr;
    CCountry* junior = senior ? crowns.back() : nullptr;
    for (CCountry* country : landed) {
        if (country == junior || !country->GetGovernment()) continue;
        CrownCourtsRuler(*country, random);
        ++result.rulers;
    }
    if (senior && junior) {
        AddCourtsRelation<CUnion>(senior->GetTag(), junior->GetTag());
        AddCourtsRelation<CAlliance>(senior->GetTag(), junior->GetTag());
        // Needs the crowning loop to have run, for the senior's latest monarch is the one to
        // share.
        junior->InstallRuler(senior->GetAllMonarchs().back(), true, true);
        ++result.unions;
    }

    // Royal marriages between neighbours in the list of crowns (the union's
    // partners left out).
    for (size_t k = 0; k + 1 < crowns.size() && result.marriages < static_cast<int32_t>(kCourtsMarriages); k += 2) {
        // With seven crowns, 5 and 6 form the union: the pairs 0-1 and 2-3 marry, and 4-5 ends the
        // loop because 5 is the senior.
        if (crowns[k] == senior || crowns[k + 1] == senior || crowns[k + 1] == junior) break;
        AddCourtsRelation<CRoyalMarriage>(crowns[k]->GetTag(), crowns[k + 1]->GetTag());
        ++result.marriages;
    }

    // The empire: the first seven countries with land, the first of them
    // fit to reign crowned.
    CEmpire& empire = GetEmpire();
    for (size_t k = 0; k < landed.size() && k < kCourtsElectors; ++k) {
        empire.AddElector(landed[k]->GetTag(), true);
        ++result.electors;
    }
    // If no elector is fit, the empire stays without an emperor.
    for (const CCountryTag& elector : empire.GetElectors()) {
        if (!empire.CanBeEmperor(elector)) continue;
        empire.SetEmperor(elector, true);
        break;
    }

    // Loans between countries falling due within the first year: each of
    // the last few countries owes the first.
    for (size_t k = 0; k < kCourtsLoans && landed.size() > k + 1; ++k) {
        // The loop's condition keeps this index at 1 or above, so the lender never borrows from
        // itself. Three countries give two loans, owed by 2 and then 1.
        CCountry& borrower = *landed[landed.size() - 1 - k];
        // Drawn in statements of their own, since C++ does not fix the order in which arguments
        // are evaluated.
        const int32_t amount = random.Between(20, 200);
        const int32_t months = random.Between(1, 12);
        borrower.AddLoan(std::make_unique<CLoan>(landed[0]->GetTag(), CId(), 5, amount, months, false));
        ++result.loans;
    }
    return result;
}
