#pragma once
// A rebel faction: rebels of one cause that hold provinces and field armies.
// The faction has an id (type 40, from the rebel manager's counter), its
// type, the province it rose in with that province's owner, culture and
// religion, the government it would install, the nation it fights for, its
// localised name, the ids of its armies in the order raised and the
// provinces it took in the order taken. Its saved block:
//
//   rebel_faction={ id={ id=3 type=40 } type="nationalist_rebels"
//       name="Dravesh Nationalists" country="VEL" independence="KAL"
//       culture=dravesh religion=umbral government=monarchy province=12
//       army={ id=4 type=40 } provinces={ 12 13 } }
//
// An entry it does not know is kept as read and written back whole.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/Token.h"
#include "script/CountryTag.h"

class CArmy;
class CCulture;
class CGovernment;
class CKT7Date;
class CEventScope;
class CLeader;
class CProvince;
class CRebelType;
class CReligion;
class CReader;
class CUnit;
class CWriter;

class CRebelFaction : public CPersistent {
public:
    static constexpr int32_t kIdType = 40;

    // An empty faction, as a save is read into: no type, province, culture
    // or religion; country and independence "---".
    CRebelFaction() = default;
    // Deletes the faction's armies and gives its provinces back to their
    // owners (so it goes while the map and the units exist).
    ~CRebelFaction() override;
    // A faction of the type rising in the province: the province's owner,
    // culture and religion, and the nation the type would free there.
    CRebelFaction(CProvince& province, const CRebelType& type);

    const CRebelType* GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetHeretic() const { return m_heretic; }
    // The government the faction would install (may be null).
    const CGovernment* GetGovernment() const { return m_government; }
    void SetGovernment(const CGovernment* government) { m_government = government; }
    CProvince* GetHomeProvince() const { return m_homeProvince; }
    // The country the faction rebels against.
    const CCountryTag& GetCountry() const { return m_country; }
    const CCulture* GetCulture() const { return m_culture; }
    const CReligion* GetReligion() const { return m_religion; }
    // The nation the faction fights to free ("---" when none).
    const CCountryTag& GetIndependenceTag() const { return m_independence; }

    // The country the faction's rebels in the province would join, by the
    // type's defection rule: the best scored country that holds a province
    // and is not the rebels, natives or pirates; "---" when none scores, the
    // province is null or the faction has no type or no defection rule.
    CCountryTag ChooseIndependenceTag(const CProvince* province) const;

    // Set-up for tests and code-built worlds.
    void SetType(const CRebelType* type) { m_type = type; }
    void SetHomeProvince(CProvince* province) { m_homeProvince = province; }
    void SetCountry(const CCountryTag& tag) { m_country = tag; }
    void SetCulture(const CCulture* culture) { m_culture = culture; }
    void SetReligion(const CReligion* religion) { m_religion = religion; }
    void SetIndependenceTag(const CCountryTag& tag) { m_independence = tag; }

    const CId& GetId() const { return m_id; }
    void SetId(const CId& id) { m_id = id; }

    // The faction becomes a country of its own, breaking away from `from`
    // (RebelIndependence.cpp). Recorded only until the rebels' own
    // processes come: GetRecordedFactionIndependence.
    void BecomeIndependent(const CCountryTag& from);

    // The scope's country deals with the rebels: it accepts their demands
    // (the rebel-acceptance command), or has them enforced when it breaks.
    // Nothing unless the faction rebels against that country.
    void OnDemandsAccepted(CEventScope& scope);
    // The country may give in to the faction now: the faction rises in it,
    // the country's waiting period since its last acceptance is over, and
    // the type's negotiate and enforce triggers both hold in a copy of the
    // scope (the country and the faction set in it) reseeded from its seed.
    bool CanAcceptDemands(const CCountryTag& tag, const CEventScope& scope) const;
    void OnDemandsEnforced(CEventScope& scope);
    // The faction's armies in the country's lands go over to it (a type with
    // unit transfer) or disband; its provinces there return to the
    // country's control. A faction left with nothing is finished.
    void HandOverUnits(const CCountryTag& tag);

    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void RemoveProvince(int32_t id);
    // The faction takes the province its army has won: a draw (caller 1931)
    // seeds the scope of the type's siege-won trigger; when it holds, the
    // owner's player hears of it (REVOLTSIEGE, when the type has a text)
    // and the type's siege-won effect runs. Then the province is the
    // faction's.
    void OnSiegeWon(CProvince& province);

    // The faction's leader (null id: none yet; not saved until risings
    // appoint one). A faction that had one ends once it is gone.
    const CId& GetLeaderId() const { return m_leader; }
    void SetLeaderId(const CId& id) { m_leader = id; }
    // The leader, null when it no longer exists.
    CLeader* GetLeader() const;

    // The faction's day and month; the game state deletes a faction that
    // reports itself finished after its day. The day first lets resilient
    // rebels flee bad battles and smart ones storm sieges; then it ends a
    // faction whose cause is gone (its nation's country annexed, its
    // independence nation back on the map, its leader dead), hands
    // provinces whose owner the rebels would join back to that owner's
    // control (and off its list, as every province it lost), drops armies that no longer exist or left the rebels,
    // finishes a faction left with no army and no province, and sends every
    // idle army towards its chosen target (the path cut at the first
    // province it may take, set directly so every machine agrees).
    virtual void DailyUpdate();
    // Where the idle army should march: the best weighted province the
    // faction may target in the owner area of the army's province and the
    // areas beside it (weights halved off the border; ties keep the
    // earlier). Null for no army, an army without regiments, a smart and
    // reinforcing type's army below 0.660 strength per regiment, a smart
    // type's army holding a weakly garrisoned province of its own, or when
    // nothing weighs above 0. Draws once (caller 1911) after the first
    // checks.
    CProvince* ChooseTarget(const CArmy* army) const;
    // Resilient rebels leave a battle against a country they would join;
    // smart ones also leave one whose odds (regiments, combat values and
    // dice, reinforcements on the way counted) run above 5.000 against
    // them, towards the best neighbour they may target.
    void CheckRetreats();
    // Smart rebels storm the sieges they lead once the odds reach 1.330 and
    // their morale half the rebels' land morale.
    void CheckAssaults();
    // Without a nation to free, the provinces held long enough defect (or
    // their single-city owner is annexed); with one, the nation breaks free
    // by a monthly roll once the faction holds its provinces long enough.
    virtual void MonthlyUpdate();
    virtual bool IsFinished() const { return m_finished; }
    void SetFinished() { m_finished = true; }

    // --- armies ---
    const std::vector<CId>& GetArmyIds() const { return m_armies; }
    // The faction's armies that exist, in the order raised.
    std::vector<CArmy*> GetUnits() const;
    bool HasUnit(const CId& id) const;
    void RemoveUnit(const CId& id);
    // The faction's provinces list holds the province, or one of its armies
    // stands there.
    bool IsPresentIn(int32_t province) const;
    // How many of the faction's troops the province feeds, in place of its
    // own supply limit: 1 + supply_limit, times 5 where the faction is
    // present, 4 in a province of its culture or religion (by its area), 3
    // anywhere for an area of no kind or in its nation's land, 2 under
    // siege; then times 1 + the supply limit of its country's technology.
    CFixedPoint GetSupplyLimit(const CProvince& province) const;
    // The country the first army serving one serves ("---" when none).
    CCountryTag GetFriendTag() const;
    bool HasUnitWithFriend(const CCountryTag& tag) const;
    bool HasUnitNamed(const std::string& name) const;

    // The province lies in the faction's cause by the type's area, unless
    // both its owner and controller are countries the rebels would join.
    bool CanTarget(const CProvince& province) const;
    // A country the rebels would join: an army serves it, or (with no nation
    // to free) it fits the type's defection rule.
    bool IsFriendlyTag(const CCountryTag& tag) const;
    // The same with the tags the faction's armies serve gathered once
    // (GetServedTags): a march weighs many provinces against them.
    std::vector<CCountryTag> GetServedTags() const;
    bool CanTarget(const CProvince& province, const std::vector<CCountryTag>& served) const;
    bool IsFriendlyTag(const CCountryTag& tag, const std::vector<CCountryTag>& served) const;
    // The faction sides with the country: it fights to free that nation,
    // or it frees none and the country fits the type's defection rule.
    // Unlike IsFriendlyTag, the armies' friends play no part.
    bool WouldDefectTo(const CCountryTag& tag) const;
    // The province lies in the faction's cause by the type's area.
    bool FitsArea(const CProvince& province) const;
    // The faction fights the country (not when finished).
    bool IsRebellingAgainst(const CCountryTag& tag) const;

    // --- defection and independence (RebelIndependence.cpp) ---
    bool IsIndependenceProvince(const CProvince& province) const;
    void GetIndependenceProvinces(std::vector<int32_t>& list) const;
    // The provinces the freed nation receives: with a tag (a scripted
    // release) that country's fitting provinces in or beside the home's
    // owner area; otherwise the faction's own, a colonial nation grown by
    // their non-colonial neighbours to about ten.
    void GatherIndependenceProvinces(std::vector<int32_t>& list, const CCountryTag& tag) const;
    // The nation is freed with the provinces; true when it was. Only the
    // monthly roll ("---") starts the revolutionary wars.
    bool GainIndependence(const CCountryTag& tag);
    // The monthly percentage: held × 100 / all × 0.15, ties to even (half
    // held gives 8).
    static int32_t GetIndependenceChance(size_t held, size_t all);

    // --- texts ---
    // The localised text of the key with the faction's fields (COUNTRY,
    // GOVERNMENT, INDEP, HERETIC, RELIGION, CULTURE, PRETENDER_*).
    std::string FormatText(const std::string& key) const;
    std::string GetArmyText() const;
    std::string GetDescription() const;
    // The first of "1ST <army text>", "2ND ...", ... that no army bears.
    std::string GenerateArmyName() const;
    // "1ST", "2ND", "3RD", "4TH", "11TH", "21ST", "111ST": the number and
    // its localised ordinal suffix.
    static std::string GetArmyOrdinal(int32_t number);

    // --- revolts (Revolt.cpp) ---
    // One army of the faction rises in the province with `size` regiments
    // (below 1: one; 0: none) and serves the friend when one is given; the
    // army's id, or the null id when none rose (no unit types to be found).
    CId Revolt(CProvince& province, int32_t size, const std::string& leader, const CCountryTag& friendTag);
    // The government the faction stands for and its names; done once when
    // the faction rises.
    void ChooseGovernment();
    void ChooseNames();

    // The id, type, name, heretic, country, independence, culture, religion,
    // government, province, one "army" per army, the provinces, then the
    // kept entries as read.
    void WriteMembers(CWriter& writer) const override;
    // "id" (an id of type 40 numbered 1 .. 2^31 - 2; another is refused
    // with a log line and the faction keeps the null id); "type", "culture"
    // and "religion" by name (a name no database holds leaves none),
    // "country" and "independence" by tag text, "province" by id (an id the
    // game does not hold leaves none); a block where one of these belongs
    // is passed over whole and logged; every other entry is kept token by
    // token.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // What a faction read from a save lacks to be of use (null: nothing):
    // a type, culture, religion or government the databases do not hold, or
    // no home province on the map.
    const char* GetLoadFault() const;
    // Lets go of its armies and provinces without touching them (a faction
    // left out of a load).
    void ForgetHoldings() {
        m_armies.clear();
        m_provinces.clear();
    }
    // The kept entries' tokens in order (keys, "=", values, braces).
    const std::vector<CToken>& GetKeptTokens() const { return m_kept; }

private:
    // The armies that exist, in the order raised, to the visitor until it
    // answers true; whether one did (defined beside the queries using it).
    template <class Visit>
    bool AnyArmy(Visit&& visit) const;

    void SettleDemands(CEventScope& scope, bool enforced);
    void MakeProvincesDefect(const CKT7Date& today);
    void HandOverArmy(CArmy& army, const CCountryTag& tag);

    // An army leaves the faction and the game.
    void DisbandArmy(CArmy& army);
    // The army flees the battle province towards the province.
    void FleeTo(CArmy& army, const CProvince& to) const;

    CId m_id;
    CId m_leader;
    const CRebelType* m_type = nullptr;
    const CGovernment* m_government = nullptr;
    std::string m_name;
    std::string m_heretic;
    // The armies' ids in the order raised; each army keeps the country it
    // serves.
    std::vector<CId> m_armies;
    bool m_finished = false;
    // A government named in the save that the database lacks.
    bool m_unknownGovernment = false;
    CProvince* m_homeProvince = nullptr;
    CCountryTag m_country;
    CCountryTag m_independence;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    std::vector<int32_t> m_provinces;
    std::vector<CToken> m_kept;
};

// The running game's faction present in the province (null: none).
CRebelFaction* FindRebelFactionInProvince(const CProvince& province);
// The running game's faction a rebel unit belongs to (null: none).
CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit);
// A province the rebels no longer control leaves the list of every faction
// holding it (not only the first faction present there, which may be
// another whose army merely stands in it).
void ReleaseRebelHeldProvince(int32_t province);

// The independence the factions were granted, in order (faction number, the
// country left, the faction's nation); a new process starts with none.
struct SFactionIndependence {
    int32_t faction = 0;
    CCountryTag from;
    CCountryTag nation;
};
const std::vector<SFactionIndependence>& GetRecordedFactionIndependence();
void ClearRecordedFactionIndependence();
