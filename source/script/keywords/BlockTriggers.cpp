/*
 * Supplies conditions that ask whether some province or country related to the current scope meets
 * a block of child conditions. Subclasses of CIteratorTrigger name the candidates and say through
 * SetsCountry which kind they are; the base class provides the testing, the condition text and the
 * shortfall passed to the AI strategy. Testing moves a copied scope from candidate to candidate
 * and stops at the first where all children hold, so the caller's scope stays put.
 * CRegionScopeTrigger walks a region's provinces in the same way. RegisterBlockTriggers ties the
 * iterator keywords to their classes.
 */
#include "script/keywords/BlockTriggers.h"

#include <memory>
#include <optional>
#include <type_traits>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryRecords.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "data/Keywords.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/TradeManagement.h"
#include "rules/GameView.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"

namespace {

constexpr const char* kIteratorMarkFails = "(\xA7R*\xA7W)";
constexpr const char* kIteratorMarkHolds = "(\xA7G*\xA7W)";

// Indentation, the block's own mark at depth 0, the heading.
std::string IteratorHeadingLine(bool holds, bool negated, int32_t depth, const std::string& heading) {
    // Three spaces per level. A negative depth is clamped first, because converted to size_t it
    // would ask for an enormous string.
    std::string line(static_cast<size_t>(depth > 0 ? depth : 0) * 3, ' ');
    // The mark shows whether the condition is met after negation. A block that holds but is
    // negated has both flags true, so they are equal and it gets the failing mark; one that does
    // not hold under negation gets the other.
    if (depth == 0) line += holds == negated ? kIteratorMarkFails : kIteratorMarkHolds;
    return line + heading;
}

// Null for a scope without a valid country, which the iterators below treat as having no
// candidates.
const CCountry* IteratorScopeCountry(const CEventScope& scope) {
    return scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
}

std::string IteratorHeadingWithCountry(int32_t line, const char* key, const CEventScope& scope) {
    return TriggerText(line, key) + " (" + scope.GetCountry().GetName() + "):\n";
}

// Tests the owned neighbours of the scope's province. It replaces the base class's Evaluate, but
// GetProvinceCandidates is still needed for the shortfall, which walks a gathered list. Both use
// FindNeighbors and IsVisited, so a change to which neighbours count belongs in those two.
class CAnyNeighborProvinceTrigger : public CIteratorTrigger {
public:
    // The neighbours are tested as they are found, without a list: the
    // conditions change no owner, so each is found as the list would hold
    // it, and the walk's scope is copied only once one is found.
    bool Evaluate(CEventScope& scope) const override {
        const std::vector<SNeighbor>* neighbors = FindNeighbors(scope);
        if (!neighbors) return false;
        std::optional<CEventScope> walk;
        for (const SNeighbor& neighbor : *neighbors) {
            if (!IsVisited(neighbor)) continue;
            // The copy is made at the first visited neighbour and then reused, so any state the
            // children change in it, such as its generator, carries on to the next neighbour.
            if (!walk) walk.emplace(scope);
            walk->SetProvince(neighbor.id);
            if (AllChildrenHold(*walk)) return true;
        }
        return false;
    }

protected:
    void GetProvinceCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override {
        const std::vector<SNeighbor>* neighbors = FindNeighbors(scope);
        if (!neighbors) return;
        for (const SNeighbor& neighbor : *neighbors)
            if (IsVisited(neighbor)) out.push_back(neighbor.id);
    }
    bool SetsCountry() const override { return false; }
    std::string GetHeading(CEventScope&) const override { return TriggerText(60, "NEIGHBOR_PROVINCE_STARTS") + ":\n"; }

private:
    // Null when the province is unknown or has no template. Otherwise the pointer refers to the
    // template's own list, so nothing is copied.
    static const std::vector<SNeighbor>* FindNeighbors(const CEventScope& scope) {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        return shape ? &shape->GetNeighbors() : nullptr;
    }
    // Sea provinces and unowned land are never visited.
    static bool IsVisited(const SNeighbor& neighbor) {
        const CMapProvince* next = FindScriptProvince(neighbor.id);
        return next && next->GetOwnerTag().IsValid();
    }
};

// Tests the provinces of the scope's country. The kept list serves Evaluate without a copy, while
// the gathered one serves the shortfall, so both must name the same provinces.
class CAnyOwnedProvinceTrigger : public CIteratorTrigger {
protected:
    void GetProvinceCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override {
        if (const CCountry* country = IteratorScopeCountry(scope)) out = country->GetProvinces();
    }
    const std::vector<int32_t>* GetKeptProvinceCandidates(const CEventScope& scope) const override {
        const CCountry* country = IteratorScopeCountry(scope);
        // Null sends Evaluate on to GetProvinceCandidates, which finds no country either and
        // leaves the list empty, so the condition is false.
        return country ? &country->GetProvinces() : nullptr;
    }
    bool SetsCountry() const override { return false; }
    std::string GetHeading(CEventScope& scope) const override {
        return IteratorHeadingWithCountry(61, "ANY_PROVINCE_STARTS", scope);
    }
};

// Tests the provinces that hold a centre of trade, wherever they lie; the scope's country appears
// only in the heading.
class CAnyCenterOfTradeTrigger : public CIteratorTrigger {
protected:
    void GetProvinceCandidates(const CEventScope&, std::vector<int32_t>& out) const override {
        const CTradeManagement* trade = GetTradeManagement();
        if (!trade) return;
        for (const auto& center : trade->GetCentersOfTrade()) {
            // Empty slots and centres without a location are skipped, as they have no province id
            // to test.
            if (center && center->GetLocation()) out.push_back(center->GetLocation()->GetId());
        }
    }
    bool SetsCountry() const override { return false; }
    std::string GetHeading(CEventScope& scope) const override {
        return IteratorHeadingWithCountry(62, "ANY_COT_STARTS", scope);
    }
    // The shortfall is added once, in the scope as given, instead of once for every centre.
    bool ShortfallPerCandidate() const override { return false; }
};

// Tests the countries that have a core on the scope's province. An unknown province gives no
// candidates.
class CAnyCoreTrigger : public CIteratorTrigger {
protected:
    void GetCountryCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override {
        if (const CMapProvince* province = FindScriptProvince(scope.GetProvince())) out = province->GetCores();
    }
    const std::vector<CCountryTag>* GetKeptCountryCandidates(const CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province ? &province->GetCores() : nullptr;
    }
    bool SetsCountry() const override { return true; }
    std::string GetHeading(CEventScope&) const override { return TriggerText(63, "ANY_CORE_STARTS") + ":\n"; }
};

// The electors come from the empire, so the candidates are the same whatever the scope.
class CAnyElectorTrigger : public CIteratorTrigger {
protected:
    void GetCountryCandidates(const CEventScope&, std::vector<CCountryTag>& out) const override {
        out = GetEmpire().GetElectors();
    }
    const std::vector<CCountryTag>* GetKeptCountryCandidates(const CEventScope&) const override {
        return &GetEmpire().GetElectors();
    }
    bool SetsCountry() const override { return true; }
    std::string GetHeading(CEventScope&) const override { return TriggerText(64, "ANY_ELECTOR_STARTS") + ":\n"; }
};

// Tests the neighbours stored with the scope's country, in their stored order.
class CAnyNeighborCountryTrigger : public CIteratorTrigger {
protected:
    void GetCountryCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override {
        if (const CCountry* country = IteratorScopeCountry(scope)) out = country->GetNeighbors();
    }
    const std::vector<CCountryTag>* GetKeptCountryCandidates(const CEventScope& scope) const override {
        const CCountry* country = IteratorScopeCountry(scope);
        return country ? &country->GetNeighbors() : nullptr;
    }
    bool SetsCountry() const override { return true; }
    std::string GetHeading(CEventScope&) const override {
        return TriggerText(65, "NEIGHBOR_COUNTRY_STARTS") + ":\n";
    }
};

// Tests the other countries that own at least one province and, when discovery is on, whose
// capital the scope's country has discovered. No stored list matches these filters, so the
// candidates are gathered anew on each call.
class CAnyKnownCountryTrigger : public CIteratorTrigger {
protected:
    void GetCountryCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override {
        const CCountryDatabase* countries = GetCountryDatabase();
        if (!countries) return;
        const CCountryTag& self = scope.GetCountry();
        // Counting starts at 1, so the country at index 0 is never a candidate.
        for (int32_t index = 1; index < countries->GetCount(); ++index) {
            const CCountry* country = countries->GetCountryByIndex(index);
            if (!country) continue;
            const CCountryTag& tag = country->GetTag();
            if (tag.IsSpecial() || country->GetProvinces().empty() || tag == self) continue;
            if (IsDiscoveryOn()) {
                const CMapProvince* capital = FindScriptProvince(country->GetCapital());
                // A country whose capital cannot be found counts as unknown here, but only while
                // discovery is on.
                if (!capital || !capital->IsDiscoveredBy(self)) continue;
            }
            out.push_back(tag);
        }
    }
    bool SetsCountry() const override { return true; }
    std::string GetHeading(CEventScope&) const override { return TriggerText(66, "KNOWN_COUNTRY_STARTS") + ":\n"; }
};

// The countries of a list of the scope country's strategy, in list order.
class CStrategyListTrigger : public CIteratorTrigger {
public:
    // The heading pointer is stored without copying the text, so it must outlive the trigger; both
    // factories below pass string literals.
    CStrategyListTrigger(bool rivals, const char* heading) : m_rivals(rivals), m_heading(heading) {}

protected:
    void GetCountryCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override {
        CCountry* country = scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
        if (!country) return;
        const CAIStrategy& strategy = country->GetAIStrategy();
        for (const CCountryValue& entry : m_rivals ? strategy.GetRivalList() : strategy.GetThreatList())
            out.push_back(entry.GetId());
    }
    bool SetsCountry() const override { return true; }
    std::string GetHeading(CEventScope&) const override { return TriggerText(67, m_heading) + ":\n"; }

private:
    bool m_rivals;
    const char* m_heading;
};

// The rival and threat conditions share one class that takes constructor arguments, so each needs
// its own factory; MakeBlockTrigger only builds classes that take none.
std::unique_ptr<CTrigger> MakeRivalCountriesTrigger() {
    return std::make_unique<CStrategyListTrigger>(true, "RIVAL_COUNTRY_STARTS");
}

std::unique_ptr<CTrigger> MakeThreatCountriesTrigger() {
    return std::make_unique<CStrategyListTrigger>(false, "THREAT_COUNTRY_STARTS");
}

template <typename T>
std::unique_ptr<CTrigger> MakeBlockTrigger() {
    return std::make_unique<T>();
}

}  // namespace

// --- iterators -------------------------------------------------------------------

void CIteratorTrigger::GetProvinceCandidates(const CEventScope&, std::vector<int32_t>&) const {}

void CIteratorTrigger::GetCountryCandidates(const CEventScope&, std::vector<CCountryTag>&) const {}

bool CIteratorTrigger::Evaluate(CEventScope& scope) const {
    // The walk's copy of the scope (its generator's state too) is made only
    // when there is a candidate to test in it.
    const auto anyHolds = [this, &scope](const auto* kept, auto&& gather, auto&& place) {
        // The element type follows from the kept list's pointer type, so the same code serves
        // countries and provinces. The vector is declared outside the if because kept may point to
        // it throughout the loop.
        std::remove_cv_t<std::remove_pointer_t<decltype(kept)>> made;
        if (!kept) {
            gather(made);
            kept = &made;
        }
        if (kept->empty()) return false;
        CEventScope walk(scope);
        // A kept list is the game's own and is walked in place, so child conditions must not
        // change it while they are evaluated.
        for (const auto& candidate : *kept) {
            // Only the country or only the province is overwritten; the other half of the scope
            // stays as the caller had it for each candidate.
            place(walk, candidate);
            if (AllChildrenHold(walk)) return true;
        }
        return false;
    };
    if (SetsCountry())
        return anyHolds(
            GetKeptCountryCandidates(scope), [&](std::vector<CCountryTag>& out) { GetCountryCandidates(scope, out); },
            [](CEventScope& walk, const CCountryTag& tag) { walk.SetCountry(tag); });
    return anyHolds(
        GetKeptProvinceCandidates(scope), [&](std::vector<int32_t>& out) { GetProvinceCandidates(scope, out); },
        [](CEventScope& walk, int32_t id) { walk.SetProvince(id); });
}

std::string CIteratorTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    // The children read as general statements under the heading, described
    // once in the scope given.
    return IteratorHeadingLine(depth == 0 && Evaluate(scope), negated, depth, GetHeading(scope)) +
           CTrigger::ConditionTreeText(scope, negated, depth + 1);
}

void CIteratorTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                           int32_t weight) const {
    // Some conditions, such as the one for centres of trade, opt out of the walk and hand the
    // children the unmoved scope once.
    if (!ShortfallPerCandidate()) {
        CTrigger::AccumulateShortfall(strategy, scope, negated, weight);
        return;
    }
    CEventScope walk(scope);
    if (SetsCountry()) {
        std::vector<CCountryTag> candidates;
        GetCountryCandidates(scope, candidates);
        // Unlike Evaluate, this does not stop at a candidate that already holds. Each one adds its
        // shortfall at the full weight, so three candidates call the base class three times with
        // the same weight.
        for (const CCountryTag& candidate : candidates) {
            walk.SetCountry(candidate);
            CTrigger::AccumulateShortfall(strategy, walk, negated, weight);
        }
        return;
    }
    std::vector<int32_t> candidates;
    GetProvinceCandidates(scope, candidates);
    for (const int32_t candidate : candidates) {
        walk.SetProvince(candidate);
        CTrigger::AccumulateShortfall(strategy, walk, negated, weight);
    }
}

// --- regions ---------------------------------------------------------------------

bool CRegionScopeTrigger::Evaluate(CEventScope& scope) const {
    // The scope's country is kept and only the province moves. A region without provinces makes
    // the condition false.
    CEventScope walk(scope);
    for (const int32_t province : m_region.GetProvinces()) {
        walk.SetProvince(province);
        if (AllChildrenHold(walk)) return true;
    }
    return false;
}

std::string CRegionScopeTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    std::string text =
        IteratorHeadingLine(depth == 0 && Evaluate(scope), negated, depth, m_region.GetDisplayName() + ":\n");
    // The children speak of the region as a whole: no province of their own.
    CEventScope regionScope(scope);
    // Province 0 stands for no single province. A region without provinces leaves the caller's
    // province in place.
    if (!m_region.GetProvinces().empty()) regionScope.SetProvince(0);
    return text + CTrigger::ConditionTreeText(regionScope, negated, depth + 1);
}

void CRegionScopeTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                              int32_t weight) const {
    CEventScope walk(scope);
    // As with the iterators, every province of the region adds its shortfall at the undivided
    // weight.
    for (const int32_t province : m_region.GetProvinces()) {
        walk.SetProvince(province);
        CTrigger::AccumulateShortfall(strategy, walk, negated, weight);
    }
}

// This has to run before scripts that use these keywords are read, since a keyword without a
// registered class is read as an unknown key.
void RegisterBlockTriggers() {
    RegisterTriggerClass(KW_ANY_NEIGHBOR_PROVINCE, MakeBlockTrigger<CAnyNeighborProvinceTrigger>);
    RegisterTriggerClass(KW_ANY_OWNED_PROVINCE, MakeBlockTrigger<CAnyOwnedProvinceTrigger>);
    RegisterTriggerClass(KW_ANY_CENTER_OF_TRADE, MakeBlockTrigger<CAnyCenterOfTradeTrigger>);
    RegisterTriggerClass(KW_ANY_CORE, MakeBlockTrigger<CAnyCoreTrigger>);
    RegisterTriggerClass(KW_ANY_ELECTOR, MakeBlockTrigger<CAnyElectorTrigger>);
    RegisterTriggerClass(KW_ANY_NEIGHBOR_COUNTRY, MakeBlockTrigger<CAnyNeighborCountryTrigger>);
    RegisterTriggerClass(KW_ANY_KNOWN_COUNTRY, MakeBlockTrigger<CAnyKnownCountryTrigger>);
    RegisterTriggerClass(KW_RIVAL_COUNTRIES, MakeRivalCountriesTrigger);
    RegisterTriggerClass(KW_THREAT_COUNTRIES, MakeThreatCountriesTrigger);
}
