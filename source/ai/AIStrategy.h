#pragma once
// A country's strategy for the computer opponent: which personality it
// follows, which provinces it means to conquer, colonise, explore, convert or
// build in, which centres of trade it wants, whom it fears, works against,
// courts, protects, vassalizes, converts or passes through, who its rivals
// are, the money it keeps back for buildings and the unit mix it wants.
// Every country holds two, saved under "ai" and "ai_hard_strategy": the hard
// one gathers the goals scripts give it, the computed one is rebuilt from it.
//
// Every list is kept sorted by value, highest first; a record joins behind
// the records of equal value. Values stay at least 1: a record falling below
// is dropped. A country list never holds the strategy's own country.
//
// Save block (only set counts, lists and weights; records highest first):
//   initialized=no consolidate=yes static=no personality=balanced
//   hre_interest=no papacy_interest=no treasury=120 preferred_emperor="VEL"
//   conquer_prov={ id=12 value=40 } threat={ id="ORM" value=5 }
//   building_prov={ key="temple" id=4 value=10 } infantry=3
// A saved list is read as written, unchecked; unknown keys are passed over.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "country/CountryRecords.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"
#include "rules/SmallRecords.h"

class CProvince;
class CReader;
class CWriter;
struct SMilitaryStrengths;

class CAIStrategy : public CPersistent {
public:
    enum EPersonality : int32_t {
        kPersonalityNone = 0,
        kPersonalityMilitary = 1,
        kPersonalityCapital = 2,
        kPersonalityDiplomacy = 3,
        kPersonalityColonial = 4,
        kPersonalityBalanced = 5,
    };
    // The unit categories of the weights, in their order.
    enum EUnitCategory : int32_t {
        kUnitInfantry = 0,
        kUnitCavalry,
        kUnitArtillery,
        kUnitBigShip,
        kUnitLightShip,
        kUnitGalley,
        kUnitTransport,
        kUnitCategoryCount
    };

    CAIStrategy();
    explicit CAIStrategy(const CCountryTag& owner);
    ~CAIStrategy() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Drops every record of every list, the kept-back treasury, the army and
    // navy wishes, the preferred emperor and the unit weights. The flags, the
    // personality, the owner and the refresh date stay.
    void Clear();
    // Everything back to a new strategy's, the owner kept (a new game or a
    // load: a game's start refreshes only a strategy not yet initialised).
    void Reset();

    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; ForgetNeeds(); }
    const CKT7Date& GetRefreshDate() const { return m_refreshDate; }
    void SetRefreshDate(const CKT7Date& date) { m_refreshDate = date; ForgetNeeds(); }
    // The provinces a colonist may go to, rebuilt by every refresh; not
    // saved and left alone by Clear.
    const std::vector<CProvince*>& GetColonyTargets() const { return m_colonyTargets; }
    void SetColonyTargets(std::vector<CProvince*> targets) { m_colonyTargets = std::move(targets); ForgetNeeds(); }

    bool IsInitialized() const { return m_initialized; }
    void SetInitialized(bool on) { m_initialized = on; ForgetNeeds(); }
    bool IsStatic() const { return m_static; }
    void SetStatic(bool on) { m_static = on; ForgetNeeds(); }
    bool IsConsolidating() const { return m_consolidate; }
    void SetConsolidate(bool on) { m_consolidate = on; ForgetNeeds(); }
    int32_t GetPersonality() const { return m_personality; }
    void SetPersonality(int32_t personality) { m_personality = personality; ForgetNeeds(); }
    bool HasHREInterest() const { return m_hreInterest; }
    void SetHREInterest(bool on) { m_hreInterest = on; ForgetNeeds(); }
    bool HasPapacyInterest() const { return m_papacyInterest; }
    void SetPapacyInterest(bool on) { m_papacyInterest = on; ForgetNeeds(); }
    int32_t GetTreasury() const { return m_treasury; }
    // Conditions that lack money set the target directly (their shortfall).
    void SetTreasury(int32_t ducats) { m_treasury = ducats; ForgetNeeds(); }
    // How often the treasury was cleared in this run (every refresh clears
    // it before the goals keep money back again): what a king spent against
    // it counts until the next clear. Never saved.
    uint32_t GetClearCount() const { return m_clears; }
    int32_t GetArmy() const { return m_army; }
    void SetArmy(int32_t army) { m_army = army; ForgetNeeds(); }
    int32_t GetNavy() const { return m_navy; }
    void SetNavy(int32_t navy) { m_navy = navy; ForgetNeeds(); }
    const CCountryTag& GetPreferredEmperor() const { return m_preferredEmperor; }
    void SetPreferredEmperor(const CCountryTag& tag) { m_preferredEmperor = tag; ForgetNeeds(); }

    // The lists, highest value first.
    const std::vector<CProvinceValue>& GetConquerList() const { return m_conquer; }
    const std::vector<CProvinceValue>& GetColonizeList() const { return m_colonize; }
    const std::vector<CProvinceValue>& GetCotList() const { return m_cot; }
    const std::vector<CProvinceValue>& GetExploreList() const { return m_explore; }
    const std::vector<CProvinceValue>& GetConvertProvinceList() const { return m_convertProvinces; }
    const std::vector<CStringIntInt>& GetBuildingList() const { return m_buildings; }
    const std::vector<CCountryValue>& GetThreatList() const { return m_threat; }
    const std::vector<CCountryValue>& GetRivalList() const { return m_rival; }
    const std::vector<CCountryValue>& GetAntagonizeList() const { return m_antagonize; }
    const std::vector<CCountryValue>& GetBefriendList() const { return m_befriend; }
    const std::vector<CCountryValue>& GetProtectList() const { return m_protect; }
    const std::vector<CCountryValue>& GetVassalList() const { return m_vassal; }
    const std::vector<CCountryValue>& GetMilitaryAccessList() const { return m_militaryAccess; }
    const std::vector<CCountryValue>& GetConvertList() const { return m_convertCountries; }

    // A country's value in a list (by the tag's index), 0 when absent.
    int32_t GetThreat(const CCountryTag& tag) const { return m_threatIndex.ValueOf(m_threat, tag); }
    int32_t GetAntagonize(const CCountryTag& tag) const { return m_antagonizeIndex.ValueOf(m_antagonize, tag); }
    int32_t GetBefriend(const CCountryTag& tag) const { return m_befriendIndex.ValueOf(m_befriend, tag); }
    int32_t GetProtect(const CCountryTag& tag) const { return m_protectIndex.ValueOf(m_protect, tag); }
    int32_t GetRival(const CCountryTag& tag) const { return m_rivalIndex.ValueOf(m_rival, tag); }
    int32_t GetVassal(const CCountryTag& tag) const { return m_vassalIndex.ValueOf(m_vassal, tag); }
    int32_t GetConvert(const CCountryTag& tag) const {
        return m_convertCountriesIndex.ValueOf(m_convertCountries, tag);
    }
    int32_t GetMilitaryAccess(const CCountryTag& tag) const {
        return m_militaryAccessIndex.ValueOf(m_militaryAccess, tag);
    }
    // A province's value in a list, 0 when absent.
    int32_t GetConquerValue(int32_t provinceId) const { return ValueOf(m_conquer, provinceId); }
    int32_t GetCotValue(int32_t provinceId) const { return ValueOf(m_cot, provinceId); }
    int32_t GetExploreValue(int32_t provinceId) const { return ValueOf(m_explore, provinceId); }
    // The first wanted building of that name in that province (0: any).
    int32_t GetNamedValue(const std::string& building, int32_t provinceId) const;
    // A unit category's weight; 0 outside the categories.
    int32_t GetUnitWeight(int32_t category) const;

    // Peace terms over the provinces to conquer that another country owns
    // (and it or the owner controls): the sum of their values, or those
    // records themselves, lowest first (equals before). The other country's
    // capital counts only when asked for or cut off from its other provinces
    // (or, for the sum, when it is that country's last province or the two
    // fight a revolutionary war); only held: the owner controls it, or the
    // other country does and the owner has a core there.
    int32_t GetConquerValueIn(const CCountryTag& tag, bool onlyHeld, bool includeCapital) const;
    void CollectConquerTargetsIn(const CCountryTag& tag, bool onlyHeld, bool includeCapital,
                                 std::vector<const CProvinceValue*>& out) const;

    // Updates: each adds a signed delta to one record (made when absent and
    // the delta is at least 1), then re-sorts and trims to the list's limit.
    // A delta of 0 changes nothing.
    // Not when the owner owns the province or has not discovered it; at most
    // 40 (60 for a military personality).
    void AddConquerProvince(int32_t provinceId, int32_t delta);
    // Only for a province without an owner or one of the owner's colonies.
    void AddColonizeProvince(int32_t provinceId, int32_t delta);
    void AddExploreProvince(int32_t provinceId, int32_t delta);
    void AddCotProvince(int32_t provinceId, int32_t delta);
    // Only when the province's religion is not the owner's.
    void AddConvertProvince(int32_t provinceId, int32_t delta);
    // A record per building name and province; every call, even with a delta
    // of 0, keeps back the building's cost for the owner (whole ducats, half
    // to even).
    void AddBuildingProvince(const std::string& building, int32_t provinceId, int32_t delta);
    void AddThreat(const CCountryTag& tag, int32_t delta);
    void AddAntagonize(const CCountryTag& tag, int32_t delta);  // at most 7
    void AddRival(const CCountryTag& tag, int32_t delta);       // at most 4
    void AddBefriend(const CCountryTag& tag, int32_t delta);    // 7; 14 for diplomacy
    void AddProtect(const CCountryTag& tag, int32_t delta);     // 6; 12 for diplomacy
    void AddVassal(const CCountryTag& tag, int32_t delta);      // at most 10
    void AddMilitaryAccess(const CCountryTag& tag, int32_t delta);  // at most 10
    // Only when the other country's religion is not the owner's and lets its
    // followers convert to the owner's.
    void AddConvertCountry(const CCountryTag& tag, int32_t delta);
    // A category outside the seven is ignored.
    void AddUnitWeight(int32_t category, int32_t delta);

    // Adds every goal of another strategy (the hard one) through the update
    // operations, so their checks and limits apply. Flags, personality,
    // treasury, army, navy, emperor and unit weights are not merged.
    void Merge(const CAIStrategy& other);
    // Scales a list whose top value passes the cap down so the top is the
    // cap (the rest divided by the same factor, half to even; zeros stay).
    static void Normalize(std::vector<CCountryValue>& list, int32_t cap);

    // Rebuilds the computed strategy from the world: personality, interests,
    // the hard and scripted goals and its own judgement of the provinces and
    // countries around it. Same on every machine; draws nothing.
    void Refresh();
    // The monthly recount of the consolidate flag.
    void UpdateConsolidate();
    // The refresh's steps, in the order it takes them.
    void CollectColonyTargets();
    void ChoosePersonality();
    void RefreshGoals();
    void ComputeMilitaryAccess();
    void ComputeColonizeTargets();
    void ComputeConquerTargets();
    void ComputeThreats();
    void ComputeAntagonizeAndRivals();
    int32_t GetFaithSolidarity(const CCountryTag& tag) const;
    void ComputeFriendsAndVassals();
    void ComputeProtect();
    // The threats, the countries to antagonize and the rivals, the friends
    // and the vassals, each list normalized, as the refresh takes them: the
    // three steps read one count of every country's military strength
    // (nothing between them changes a country).
    void ComputeRelationLists();
    void ComputeThreats(const SMilitaryStrengths& strengths);
    void ComputeAntagonizeAndRivals(const SMilitaryStrengths& strengths);
    void ComputeFriendsAndVassals(const SMilitaryStrengths& strengths);

    // What the owner needs before its ministers spend: counts, wanted force
    // sizes and the holds each minister asks about.
    int32_t CountBorderProvinces() const;
    int32_t CountAffordableBuildings() const;
    int32_t GetWantedRegiments() const;
    int32_t GetWantedShips() const;
    int32_t GetWantedTransports() const;
    bool CanColonise() const;
    bool HasColonyToGrow() const;
    bool WantsMissionaries() const;
    bool NeedsRegiments() const;
    bool NeedsShips() const;
    bool CanAffordColonies() const;
    bool WantsColonistsNow() const;
    bool WantsBuildingNow() const;
    bool ShouldExpansionWait() const;
    bool ShouldBuilderWait() const;
    bool ShouldMerchantsWait() const;
    bool ShouldMissionariesWait() const;
    bool ShouldEnvoysWait() const;
    bool ShouldArmyWait() const;
    bool ShouldNavyWait() const;
    bool ShouldTransportsWait() const;

    // While the owner's opponent plays its day the world stands still (what
    // it orders waits until the day's turns are done), so between these two
    // calls the counts and wishes above are worked out once, at their first
    // asking, and kept. Any change to the strategy forgets them.
    void HoldNeeds() {
        m_needsHeld = true;
        m_needsKnown = 0;
    }
    void ReleaseNeeds() {
        m_needsHeld = false;
        m_needsKnown = 0;
    }

private:
    enum ENeed : uint32_t {
        kNeedAffordableBuildings,
        kNeedWantedRegiments,
        kNeedWantedShips,
        kNeedWantedTransports,
        kNeedCanColonise,
        kNeedColonyToGrow,
        kNeedMissionaries,
        kNeedRegiments,
        kNeedShips,
        kNeedAffordColonies,
        kNeedColonists,
        kNeedBuilding,
        kNeedCount
    };
    // The answer kept for the need while held, else worked out afresh.
    template <class TWork>
    int32_t Need(ENeed need, TWork work) const {
        if (!m_needsHeld) return work();
        const uint32_t bit = 1u << need;
        if ((m_needsKnown & bit) != 0) return m_needsValues[need];
        const int32_t value = work();
        m_needsValues[need] = value;
        m_needsKnown |= bit;
        return value;
    }
    void ForgetNeeds() { m_needsKnown = 0; }
    int32_t WorkAffordableBuildings() const;
    int32_t WorkWantedRegiments() const;
    int32_t WorkWantedShips() const;
    int32_t WorkWantedTransports() const;
    bool WorkCanColonise() const;
    bool WorkColonyToGrow() const;
    bool WorkMissionaries() const;
    bool WorkRegiments() const;
    bool WorkShips() const;
    bool WorkAffordColonies() const;
    bool WorkColonists() const;
    bool WorkBuilding() const;

    // Finds a country's record in a country list in constant time: open
    // addressing on the tag's index, each slot holding a record's position
    // (the record's tag is checked on every hit, so values scaled in place
    // keep it right). Rebuilt after every change of a list's members or
    // order, never saved; a list whose size no longer matches is searched
    // record by record instead.
    class CCountryIndex {
    public:
        void Rebuild(const std::vector<CCountryValue>& list);
        // The record's position in the list, or -1.
        int32_t Find(const std::vector<CCountryValue>& list, int32_t tagIndex) const;
        int32_t ValueOf(const std::vector<CCountryValue>& list, const CCountryTag& tag) const {
            const int32_t at = Find(list, tag.GetIndex());
            return at < 0 ? 0 : list[static_cast<size_t>(at)].GetValue();
        }

    private:
        std::vector<int32_t> m_slots;  // position + 1; 0 is an empty slot
        size_t m_size = 0;              // the list size it was built for
    };
    CCountryIndex& IndexFor(const std::vector<CCountryValue>& list);
    void RebuildCountryIndexes();

    static int32_t ValueOf(const std::vector<CCountryValue>& list, const CCountryTag& tag);
    static int32_t ValueOf(const std::vector<CProvinceValue>& list, int32_t provinceId);
    void AddToCountryList(std::vector<CCountryValue>& list, const CCountryTag& tag, int32_t delta, size_t limit);

    CCountryTag m_owner;
    CKT7Date m_refreshDate;
    std::vector<CProvince*> m_colonyTargets;
    bool m_initialized = false;
    bool m_static = false;
    bool m_consolidate = true;
    int32_t m_personality = kPersonalityNone;
    bool m_hreInterest = false;
    bool m_papacyInterest = false;
    std::vector<CProvinceValue> m_conquer;
    std::vector<CProvinceValue> m_colonize;
    std::vector<CCountryValue> m_threat;
    std::vector<CCountryValue> m_antagonize;
    std::vector<CCountryValue> m_befriend;
    std::vector<CCountryValue> m_protect;
    std::vector<CCountryValue> m_vassal;
    std::vector<CCountryValue> m_militaryAccess;
    int32_t m_treasury = 0;
    uint32_t m_clears = 0;
    int32_t m_army = 0;
    int32_t m_navy = 0;
    CCountryTag m_preferredEmperor;
    std::vector<CProvinceValue> m_cot;
    std::vector<CProvinceValue> m_convertProvinces;
    std::vector<CProvinceValue> m_explore;
    std::vector<CStringIntInt> m_buildings;
    std::vector<CCountryValue> m_convertCountries;
    std::vector<CCountryValue> m_rival;
    std::vector<int32_t> m_unitWeights;
    CCountryIndex m_threatIndex;
    CCountryIndex m_antagonizeIndex;
    CCountryIndex m_befriendIndex;
    CCountryIndex m_protectIndex;
    CCountryIndex m_vassalIndex;
    CCountryIndex m_militaryAccessIndex;
    CCountryIndex m_convertCountriesIndex;
    CCountryIndex m_rivalIndex;
    bool m_needsHeld = false;
    mutable uint32_t m_needsKnown = 0;
    mutable int32_t m_needsValues[kNeedCount] = {};
};
