#pragma once
// A rebel faction: rebels of one cause that hold provinces and field armies.
// So far the least the game state and the scripts need: the faction's id
// (type 40, from the game's rebel counter), its type, the province it rose
// in with that province's owner, culture and religion, and the nation it
// fights for. Its saved block reads and writes these; every other entry is
// kept as read and written back whole, so a save passes the rest on until
// the rebels themselves come:
//
//   rebel_faction={ id={ id=3 type=40 } type="nationalist_rebels"
//       country="VEL" independence="KAL" culture=dravesh religion=umbral
//       province=12 ... }
//
// The look-ups the provinces make find no faction until then; a province
// therefore changes no faction.
#include <cstdint>
#include <vector>

#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/Token.h"
#include "script/CountryTag.h"

class CCulture;
class CEventScope;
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
    // A faction of the type rising in the province: the province's owner,
    // culture and religion, and the nation the type would free there.
    CRebelFaction(CProvince& province, const CRebelType& type);

    const CRebelType* GetType() const { return m_type; }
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
    void OnDemandsEnforced(CEventScope& scope);

    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void RemoveProvince(int32_t id);
    // The faction takes the province its army has won.
    void OnSiegeWon(CProvince& province);

    // The faction's day and month (the rebels' own work comes with the
    // rebels); the game state deletes a faction that reports itself finished
    // after its day.
    virtual void DailyUpdate() {}
    virtual void MonthlyUpdate() {}
    virtual bool IsFinished() const { return false; }

    // The id, type, country, independence, culture, religion and province,
    // then the kept entries as read.
    void WriteMembers(CWriter& writer) const override;
    // "id" (an id of type 40 numbered 1 .. 2^31 - 2; another is refused
    // with a log line and the faction keeps the null id); "type", "culture"
    // and "religion" by name (a name no database holds leaves none),
    // "country" and "independence" by tag text, "province" by id (an id the
    // game does not hold leaves none); a block where one of these belongs
    // is passed over whole and logged; every other entry is kept token by
    // token.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The kept entries' tokens in order (keys, "=", values, braces).
    const std::vector<CToken>& GetKeptTokens() const { return m_kept; }

private:
    CId m_id;
    const CRebelType* m_type = nullptr;
    CProvince* m_homeProvince = nullptr;
    CCountryTag m_country;
    CCountryTag m_independence;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    std::vector<int32_t> m_provinces;
    std::vector<CToken> m_kept;
};

// The faction present in the province (none yet).
CRebelFaction* FindRebelFactionInProvince(const CProvince& province);
// The faction a rebel unit belongs to (none yet).
CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit);

// The independence the factions were granted, in order (faction number, the
// country left, the faction's nation); a new process starts with none.
struct SFactionIndependence {
    int32_t faction = 0;
    CCountryTag from;
    CCountryTag nation;
};
const std::vector<SFactionIndependence>& GetRecordedFactionIndependence();
void ClearRecordedFactionIndependence();
