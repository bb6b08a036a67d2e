#pragma once
// Relations between two countries and each country's record towards every
// other. A relation (an open market, an alliance, a personal union ...) names
// its two countries and its dates and points itself into the two countries'
// diplomacy statuses when it is registered (OnCreate), so each side finds it
// by the other's index; it ends by one rule (RemoveGameRelation: out of the
// game's list, unregistered, deleted), in play when it runs out (the monthly
// sweep of each status) or when an action, effect or history entry ends it:
//
//   alliance={ first="VEL" second="ORM" start_date="1450.1.1" }
//
// A status is saved inside its owner country under the other's tag:
//
//   ORM={ value=-37.500 trust=3 trade_refusal=yes
//         last_war={ year=1440 month=4 day=0 } }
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

// One country's record towards another. Most setters mark the record
// changed; the diplomacy screen takes the mark (TakeChanged), which also
// refreshes the map's colours once.
class alignas(64) CDiplomacyStatus : public CPersistent {
public:
    // The relation value is kept to -200.000 .. 200.000.
    static constexpr int32_t kValueLimit = 200000;

    explicit CDiplomacyStatus(const CCountryTag& other) : m_other(other) {}

    const CCountryTag& GetOther() const { return m_other; }
    CFixedPoint GetValue() const { return m_value; }
    void SetValue(CFixedPoint value) {
        m_value = CFixedPoint(std::clamp(value.GetRaw(), -kValueLimit, kValueLimit));
        m_changed = true;
    }
    const CKT7Date& GetLastSendDiplomat() const { return m_lastSendDiplomat; }
    void SetLastSendDiplomat(const CKT7Date& date) { m_lastSendDiplomat = date; }

    // The links to the relations that bind the pair: both records of a pair
    // point to the same relation (its first and second tell the direction).
    // Setting one marks the record changed; subsidies do not.
    CRelation* GetAlliance() const { return m_alliance; }
    CRelation* GetDependency() const { return m_dependency; }
    CRelation* GetOpenMarket() const { return m_openMarket; }
    CRelation* GetRoyalMarriage() const { return m_royalMarriage; }
    CRelation* GetTradeAgreement() const { return m_tradeAgreement; }
    CRelation* GetGuarantee() const { return m_guarantee; }
    CRelation* GetWarning() const { return m_warning; }
    CRelation* GetSubsidies() const { return m_subsidies; }
    void SetAlliance(CRelation* relation) {
        Link(m_alliance, relation);
        NoteSweptLinks();
    }
    void SetDependency(CRelation* relation) { Link(m_dependency, relation); }
    void SetOpenMarket(CRelation* relation) {
        Link(m_openMarket, relation);
        m_openMarketLinked = relation != nullptr;
    }
    void SetRoyalMarriage(CRelation* relation) { Link(m_royalMarriage, relation); }
    void SetTradeAgreement(CRelation* relation) { Link(m_tradeAgreement, relation); }
    void SetGuarantee(CRelation* relation) { Link(m_guarantee, relation); }
    void SetWarning(CRelation* relation) {
        Link(m_warning, relation);
        NoteSweptLinks();
    }
    void SetSubsidies(CRelation* relation) { m_subsidies = relation; }
    // Both read the first cache line alone while nothing is linked: the
    // monthly pass asks them of every pair.
    bool HasAlliance() const { return m_sweptLinks && m_alliance != nullptr; }
    bool HasDependency() const { return m_dependency != nullptr; }
    bool HasOpenMarket() const { return m_openMarketLinked; }
    bool HasRoyalMarriage() const { return m_royalMarriage != nullptr; }
    bool HasTradeAgreement() const { return m_tradeAgreement != nullptr; }
    bool HasSubsidies() const { return m_subsidies != nullptr; }
    // The other country leads a personal union over this status's owner.
    bool IsInUnionUnder() const;
    // The status's owner leads a personal union over the other country.
    bool LeadsUnionWith() const;
    // The status's owner holds the other country as its vassal, or is the
    // other's vassal.
    bool IsOverlordOf() const;
    bool IsVassalOf() const;
    bool HasUnion() const;
    // The status's owner guarantees / warns the other country, or the reverse.
    bool IsGuaranteeing() const;
    bool IsGuaranteedBy() const;
    bool IsWarning() const;
    bool IsWarnedBy() const;
    // The status's owner pays the other subsidies, or is paid by it.
    bool IsSubsidising() const;
    bool IsSubsidisedBy() const;

    // Trust and distrust towards the other country, each kept to 0 .. 20 by
    // the setters and adds (a save's figure is taken as it stands until the
    // next add).
    static constexpr int32_t kTrustLimit = 20;
    int32_t GetTrust() const { return m_trust; }
    int32_t GetDistrust() const { return m_distrust; }
    void SetTrust(int32_t trust) { m_trust = ClampTrust(trust); }
    void SetDistrust(int32_t distrust) { m_distrust = ClampTrust(distrust); }
    void AddTrust(int32_t amount) { m_trust = ClampTrust(static_cast<int16_t>(m_trust + amount)); }
    void AddDistrust(int32_t amount) { m_distrust = ClampTrust(static_cast<int16_t>(m_distrust + amount)); }
    int32_t GetNetTrust() const { return m_trust - m_distrust; }

    // The last day the two were at war (the default date: never).
    const CKT7Date& GetLastWar() const { return m_lastWar; }
    void SetLastWar(const CKT7Date& date) { m_lastWar = date; }
    // The other country gives this one a cause for war without a claim.
    bool HasImplicitCasusBelli() const { return m_implicitCasusBelli; }
    void SetImplicitCasusBelli(bool flag) {
        m_implicitCasusBelli = flag;
        m_changed = true;
    }
    // The status's owner refuses trade with the other country (an embargo),
    // or may move units through the other's land. Both show on the map.
    bool GetTradeRefusal() const { return m_tradeRefusal; }
    void SetTradeRefusal(bool refusal);
    bool GetMilitaryAccess() const { return m_militaryAccess; }
    void SetMilitaryAccess(bool access);

    // The owner's casus belli on the other country, in the order made.
    const std::vector<CRelation*>& GetCasusBelli() const { return m_casusBelli; }
    void AddCasusBelliLink(CRelation* relation);
    void RemoveCasusBelliLink(CRelation* relation);
    // Empties the list (the relations stay in the game's list).
    void ClearCasusBelli();
    // A listed casus belli or the implicit one.
    bool HasCasusBelli() const { return m_implicitCasusBelli || !m_casusBelli.empty(); }
    // The latest end of a listed casus belli; the default date without one.
    CKT7Date GetCasusBelliEndDate() const;

    CWar* GetWar() const { return m_war; }
    void SetWar(CWar* war) {
        m_war = war;
        m_changed = true;
    }
    bool HasWar() const { return m_war != nullptr; }
    // The two fight on the same side of a war.
    bool IsComradeInArms() const { return m_comradeInArms; }
    void SetComradeInArms(bool comrades) { m_comradeInArms = comrades; }
    // At peace, the last war not after today, and today before its end plus
    // diplomacy define 14 whole years of 365 days.
    bool HasTruce() const;
    // The day the truce of the last war ends.
    CKT7Date GetTruceEndDate() const;

    // Any bond of friendship (the ledger's relation pages), or of enmity.
    bool HasFriendlyTie() const;
    bool HasHostileTie() const;

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    // The changed mark, cleared; when it was set the map's colours are
    // refreshed.
    bool TakeChanged();

    // Ends what has run out between the two, in the monthly pass of the
    // status's owner: casus belli, subsidies, then (in the pass of the one
    // warned or guaranteed) warning and guarantee, then an alliance when a
    // computer runs one of the two, with its message. Most pairs hold nothing
    // that runs out: their sweep reads one cache line, inline.
    void RemoveExpiredRelations() {
        if (m_subsidies || m_guarantee || m_sweptLinks) RemoveExpiredHeldRelations();
    }
    // Ends the pair's union or vassalage once it has run out.
    void RemoveExpiredDependency();

    // Every link and value back to its default.
    void Reset();
    // Every link and value of the status (a tag change hands a country's
    // record towards the old tag to the new one); the other country stays.
    void TakeValuesOf(const CDiplomacyStatus& status) {
        const CCountryTag other = m_other;
        *this = status;
        m_other = other;
    }

    // value (to the thousandth), trust and distrust above 0, trade_refusal
    // and military_access when set, last_send_diplomat and last_war after
    // year 1. The links register again when the relations are read.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; others are passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // RemoveExpiredRelations for a pair that holds a link that can run out.
    void RemoveExpiredHeldRelations();
    static int16_t ClampTrust(int32_t value) { return static_cast<int16_t>(std::clamp(value, 0, kTrustLimit)); }
    void Link(CRelation*& link, CRelation* relation) {
        link = relation;
        m_changed = true;
    }
    // Keeps the summary of the links the sweep reads beyond the first cache
    // line; called after every change of them.
    void NoteSweptLinks() { m_sweptLinks = m_alliance || m_warning || !m_casusBelli.empty(); }
    // The status's owner: of a relation of the pair, the country that is
    // not the other.
    CCountryTag OwnerOf(const CRelation& relation) const;

    // What the monthly drift of every pair and the trade scoring of every
    // province against every centre read comes first, in the object's first
    // cache line (the class is aligned to one): a pass over a country's
    // statuses, or over every country's status towards one, touches one
    // line of each.
    CFixedPoint m_value;
    bool m_implicitCasusBelli = false;
    bool m_tradeRefusal = false;
    bool m_militaryAccess = false;
    // The two marks share a byte, so the first line still holds the six
    // links after the object's table pointer, value and flags.
    bool m_changed : 1 = false;
    // An alliance, a warning or a casus belli is linked: the monthly sweep
    // of every pair reads them only then.
    bool m_sweptLinks : 1 = false;
    // An open market is linked (the link itself lies beyond the first line).
    bool m_openMarketLinked : 1 = false;
    CRelation* m_royalMarriage = nullptr;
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
    // A dependency starts again when its overlord annexes another vassal.
    void SetStartDate(const CKT7Date& date) { m_startDate = date; }
    const CKT7Date& GetEndDate() const { return m_endDate; }
    void SetEndDate(const CKT7Date& date) { m_endDate = date; }
    bool IsCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    // A number no other relation of the process bears: an address freed
    // with a relation may come back for a new one, this number never does.
    uint64_t GetSerial() const { return m_serial; }

    // The relation must end now (today is the game's date; "after" is
    // strict). The kinds that never run out answer false.
    virtual bool IsExpired() const { return false; }
    // The relation's keyword: its key in saves.
    virtual int32_t GetType() const = 0;
    // Points the two countries' statuses to this relation, marking them
    // changed; OnRemove clears the links again.
    virtual void OnCreate() {}
    virtual void OnRemove() {}

    // first, second, end_date (when WritesEndDate), then cancel=yes or the
    // start date.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; tags by the country table's look-up (any case).
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The first country's status towards the second and the reverse; null
    // when a country or status is missing.
    CDiplomacyStatus* FirstStatus() const;
    CDiplomacyStatus* SecondStatus() const;

protected:
    virtual bool WritesEndDate() const { return false; }
    // Points one link of both statuses to this relation, or clears it (both
    // mark the statuses changed but for subsidies).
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
    // After the start moved on by the duration's months.
    bool IsExpired() const override;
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

// A royal marriage between the two houses; it never runs out.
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

// The first country guarantees the second, for twenty years of 365 days:
// in force on the start plus 7,300 days, ended the day after.
class CGuarantee : public CRelation {
public:
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country warns the second, for as long as a guarantee lasts.
class CWarning : public CRelation {
public:
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};

// The first country holds a cause for war against the second for a year:
// it ends after its start plus 365 days. Only the holder's status lists it,
// and only while it has not run out. A saved end date is read and
// ignored: the end follows from the start.
class CCasusBelli : public CRelation {
public:
    CKT7Date GetEndDate() const;
    bool IsExpired() const override;
    int32_t GetType() const override;
    void OnCreate() override;
    void OnRemove() override;
};
