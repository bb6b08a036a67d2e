#pragma once
// Relations between two countries and each country's record towards every
// other. A relation (an open market, an alliance, a personal union ...) names
// its two countries and its dates and points itself into the two countries'
// diplomacy statuses when it is created, so each side finds it by the other's
// index:
//
//   alliance={ first="VEL" second="ORM" start_date={ ... } }
//
// So far the statuses hold what the country and these three relations use;
// the game's diplomacy (the relation list, the other relation kinds, trust,
// truces, wars, the statuses' full save form) comes with it.
#include <algorithm>
#include <cstdint>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

#include <vector>

class CReader;
class CRelation;
class CWar;
class CWriter;

// One country's record towards another.
class alignas(64) CDiplomacyStatus : public CPersistent {
public:
    // The relation value is kept to -200.000 .. 200.000.
    static constexpr int32_t kValueLimit = 200000;

    explicit CDiplomacyStatus(const CCountryTag& other) : m_other(other) {}

    const CCountryTag& GetOther() const { return m_other; }
    CFixedPoint GetValue() const { return m_value; }
    void SetValue(CFixedPoint value) { m_value = CFixedPoint(std::clamp(value.GetRaw(), -kValueLimit, kValueLimit)); }
    const CKT7Date& GetLastSendDiplomat() const { return m_lastSendDiplomat; }
    void SetLastSendDiplomat(const CKT7Date& date) { m_lastSendDiplomat = date; }

    CRelation* GetAlliance() const { return m_alliance; }
    CRelation* GetDependency() const { return m_dependency; }
    CRelation* GetOpenMarket() const { return m_openMarket; }
    void SetAlliance(CRelation* relation) { m_alliance = relation; }
    void SetDependency(CRelation* relation) { m_dependency = relation; }
    void SetOpenMarket(CRelation* relation) { m_openMarket = relation; }
    CRelation* GetSubsidies() const { return m_subsidies; }
    void SetSubsidies(CRelation* relation) { m_subsidies = relation; }
    bool HasAlliance() const { return m_alliance != nullptr; }
    bool HasDependency() const { return m_dependency != nullptr; }
    bool HasOpenMarket() const { return m_openMarket != nullptr; }
    // The other country leads a personal union over this status's owner.
    bool IsInUnionUnder() const;
    // The status's owner leads a personal union over the other country.
    bool LeadsUnionWith() const;
    // The status's owner holds the other country as its vassal, or is the
    // other's vassal.
    bool IsOverlordOf() const;
    bool IsVassalOf() const;
    bool HasUnion() const;

    // Trust and distrust towards the other country, each kept to 0 .. 20.
    static constexpr int32_t kTrustLimit = 20;
    int32_t GetTrust() const { return m_trust; }
    int32_t GetDistrust() const { return m_distrust; }
    void AddTrust(int32_t amount);
    void AddDistrust(int32_t amount);
    // The day the last war between the two ended (the default date: never).
    const CKT7Date& GetLastWar() const { return m_lastWar; }
    // The other country gives this one a cause for war without a claim.
    bool HasImplicitCasusBelli() const { return m_implicitCasusBelli; }
    void SetImplicitCasusBelli(bool flag) {
        m_implicitCasusBelli = flag;
        m_changed = true;
    }
    void SetLastWar(const CKT7Date& date) { m_lastWar = date; }
    // The status's owner refuses trade with the other country (an embargo).
    bool GetTradeRefusal() const { return m_tradeRefusal; }
    void SetTradeRefusal(bool refusal) { m_tradeRefusal = refusal; }
    // A royal marriage links the two countries.
    bool HasRoyalMarriage() const { return m_royalMarriage || m_royalMarriageLink != nullptr; }
    void SetRoyalMarriage(bool married) { m_royalMarriage = married; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    // Links of the relation kinds the statuses read (both statuses of a pair
    // point to the same record; the record's first and second tell the
    // direction).
    CRelation* GetRoyalMarriageLink() const { return m_royalMarriageLink; }
    void SetRoyalMarriageLink(CRelation* relation) { m_royalMarriageLink = relation; }
    CRelation* GetTradeAgreement() const { return m_tradeAgreement; }
    void SetTradeAgreement(CRelation* relation) { m_tradeAgreement = relation; }
    bool HasTradeAgreement() const { return m_tradeAgreement != nullptr; }
    CRelation* GetGuarantee() const { return m_guarantee; }
    void SetGuarantee(CRelation* relation) { m_guarantee = relation; }
    CRelation* GetWarning() const { return m_warning; }
    void SetWarning(CRelation* relation) { m_warning = relation; }
    // The status's owner guarantees / warns the other country, or the reverse.
    bool IsGuaranteeing() const;
    bool IsGuaranteedBy() const;
    bool IsWarning() const;
    bool IsWarnedBy() const;
    // Every casus belli between the two, in the order made.
    const std::vector<CRelation*>& GetCasusBelli() const { return m_casusBelli; }
    void AddCasusBelliLink(CRelation* relation);
    void RemoveCasusBelliLink(CRelation* relation);
    // The status's owner holds a casus belli on the other country.
    bool HasCasusBelli() const;
    CWar* GetWar() const { return m_war; }
    void SetWar(CWar* war) { m_war = war; }
    bool HasWar() const { return m_war != nullptr; }
    // The status's owner may move units through the other's land.
    bool GetMilitaryAccess() const { return m_militaryAccess; }
    void SetMilitaryAccess(bool access) { m_militaryAccess = access; }
    // The two fight on the same side of a war.
    bool IsComradeInArms() const { return m_comradeInArms; }
    void SetComradeInArms(bool comrades) { m_comradeInArms = comrades; }
    // At peace, and since the last war fewer than diplomacy define 14 years
    // (whole years of 365 days) have passed; never without a war.
    bool HasTruce() const;
    // The day the truce of the last war ends.
    CKT7Date GetTruceEndDate() const;

    // Every link and value back to its default.
    void Reset();
    // Every link and value of the status (a tag change hands a country's
    // record towards the old tag to the new one); the other country stays.
    void TakeValuesOf(const CDiplomacyStatus& status) {
        const CCountryTag other = m_other;
        *this = status;
        m_other = other;
    }

    // value, last_send_diplomat.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; others are passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // What the monthly drift of every pair and the trade scoring of every
    // province against every centre read comes first, in the object's first
    // cache line (the class is aligned to one): a pass over a country's
    // statuses, or over every country's status towards one, touches one
    // line of each.
    CFixedPoint m_value;
    bool m_implicitCasusBelli = false;
    bool m_tradeRefusal = false;
    bool m_royalMarriage = false;
    bool m_militaryAccess = false;
    CRelation* m_royalMarriageLink = nullptr;
    CRelation* m_dependency = nullptr;
    CWar* m_war = nullptr;
    CRelation* m_subsidies = nullptr;
    CRelation* m_guarantee = nullptr;
    CRelation* m_tradeAgreement = nullptr;
    // The rest: read by the rarer passes.
    CRelation* m_openMarket = nullptr;
    CRelation* m_alliance = nullptr;
    CRelation* m_warning = nullptr;
    CCountryTag m_other;
    int16_t m_trust = 0;
    int16_t m_distrust = 0;
    bool m_changed = false;
    bool m_comradeInArms = false;
    CKT7Date m_lastWar;
    CKT7Date m_lastSendDiplomat;
    std::vector<CRelation*> m_casusBelli;
};

class CRelation : public CPersistent {
public:
    // Both tags "---", default dates, not cancelled.
    CRelation() = default;

    // The two countries and the start date.
    void Init(const CCountryTag& first, const CCountryTag& second, const CKT7Date& start);
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }
    const CKT7Date& GetStartDate() const { return m_startDate; }
    const CKT7Date& GetEndDate() const { return m_endDate; }
    void SetEndDate(const CKT7Date& date) { m_endDate = date; }
    bool IsCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    // A number no other relation of the process bears: an address freed
    // with a relation may come back for a new one, this number never does.
    uint64_t GetSerial() const { return m_serial; }

    virtual bool IsExpired() const { return false; }
    // The relation's keyword: its key in saves.
    virtual int32_t GetType() const = 0;
    // Points the two countries' statuses to this relation.
    virtual void OnCreate() {}
    virtual void OnRemove() {}

    // first, second, end_date (when WritesEndDate), then cancel=yes or the
    // start date.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; tags by the country table's look-up (any case).
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    virtual bool WritesEndDate() const { return false; }
    // The first country's status towards the second and the reverse; null
    // when a country or status is missing.
    CDiplomacyStatus* FirstStatus() const;
    CDiplomacyStatus* SecondStatus() const;
    // Points one link of both statuses to this relation (marking them
    // changed), or clears it.
    void LinkStatuses(void (CDiplomacyStatus::*set)(CRelation*));
    void UnlinkStatuses(void (CDiplomacyStatus::*set)(CRelation*)) const;
    // A link only when the status still points to this relation.
    void UnlinkOwnStatuses(CRelation* (CDiplomacyStatus::*get)() const,
                           void (CDiplomacyStatus::*set)(CRelation*)) const;

private:
    CCountryTag m_first;
    CCountryTag m_second;
    CKT7Date m_startDate;
    CKT7Date m_endDate;
    bool m_cancelled = false;
    uint64_t m_serial = NextSerial();

    static uint64_t NextSerial();
};

// The first country opens its market to the second.
class COpenMarket : public CRelation {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

class CAlliance : public CRelation {
public:
    // Never while the two are joined as overlord and subject; otherwise once
    // the first's relation value towards the second is below 0.
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// A relation of overlord and subject.
class CDependency : public CRelation {};

// The first country is the overlord of the second.
class CVassal : public CDependency {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country pays the second a monthly amount for a number of
// months; saved after the base keys as amount=2.500 duration=12.
class CSubsidies : public CRelation {
public:
    CFixedPoint GetAmount() const { return m_amount; }
    void SetAmount(CFixedPoint amount) { m_amount = amount; }
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t months) { m_duration = months; }
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CFixedPoint m_amount;
    int32_t m_duration = 0;
};

// A personal union: the first country the senior partner, the second the
// junior.
class CUnion : public CDependency {
public:
    // Only under the historical ruler option (gameplay option 0 at 1), once
    // the current date has reached the end date.
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;

protected:
    bool WritesEndDate() const override;
};

// The least of the diplomacy's other relation kinds the country's queries
// read: plain records linked into the two statuses.
class CRoyalMarriage : public CRelation {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

class CTradeAgreement : public CRelation {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country guarantees the second.
class CGuarantee : public CRelation {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country warns the second.
class CWarning : public CRelation {
public:
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country holds a cause for war against the second until the end
// date.
class CCasusBelli : public CRelation {
public:
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;

protected:
    bool WritesEndDate() const override { return true; }
};
