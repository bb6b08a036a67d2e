#pragma once
// The block conditions that walk game objects: a region's provinces and the
// iterators over neighbours, owned provinces, centres of trade, cores,
// electors, neighbouring and known countries, and the rivals and threats of
// the scope country's strategy. Each evaluation copies the scope
// once and moves the copy from candidate to candidate; the block holds at the
// first candidate for which every child holds (no candidate: false).
#include <cstdint>
#include <string>
#include <vector>

#include "script/Condition.h"

class CRegion;

// Walks candidates; the classes below say which, and what a candidate sets.
class CIteratorTrigger : public CAndTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const override;
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;

protected:
    // The candidates of a scope, in their order: province ids, or country tags.
    virtual void GetProvinceCandidates(const CEventScope& scope, std::vector<int32_t>& out) const;
    virtual void GetCountryCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const;
    // The same candidates where the game keeps them as a list already (null:
    // none is kept, the walk asks for them above). A condition changes
    // nothing, so the walk reads the kept list in place.
    virtual const std::vector<int32_t>* GetKeptProvinceCandidates(const CEventScope&) const { return nullptr; }
    virtual const std::vector<CCountryTag>* GetKeptCountryCandidates(const CEventScope&) const { return nullptr; }
    // True for the walks that set the copy's country (else its province).
    virtual bool SetsCountry() const = 0;
    // The heading of the tooltip: the text, and whether the scope country's
    // name follows in brackets.
    virtual std::string GetHeading(CEventScope& scope) const = 0;
    // False for the walks whose shortfall passes the unchanged scope.
    virtual bool ShortfallPerCandidate() const { return true; }
};

// A map region's provinces (the key is the region's name).
class CRegionScopeTrigger : public CAndTrigger {
public:
    explicit CRegionScopeTrigger(const CRegion& region) : m_region(region) {}

    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const override;
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;

private:
    const CRegion& m_region;
};

void RegisterBlockTriggers();
