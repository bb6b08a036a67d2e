#include "country/Relation.h"

#include <algorithm>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/Defines.h"
#include "rules/GameView.h"

namespace {

CDiplomacyStatus* StatusBetween(const CCountryTag& owner, const CCountryTag& other) {
    CCountry* country = GetCountry(owner);
    return country && owner.GetIndex() != 0 ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

void UpdateDependencies(const CRelation& relation) {
    for (const CCountryTag& tag : {relation.GetFirst(), relation.GetSecond()})
        if (CCountry* country = tag.GetIndex() != 0 ? GetCountry(tag) : nullptr) country->UpdateDependencyFlags();
}

}  // namespace

// --- statuses ---------------------------------------------------------------------

bool CDiplomacyStatus::IsInUnionUnder() const {
    // The union names the senior partner first.
    return m_dependency && m_dependency->GetType() == KW_UNION && m_dependency->GetFirst() == m_other;
}

bool CDiplomacyStatus::LeadsUnionWith() const {
    return m_dependency && m_dependency->GetType() == KW_UNION && m_dependency->GetSecond() == m_other;
}

bool CDiplomacyStatus::IsOverlordOf() const {
    return m_dependency && m_dependency->GetType() == KW_VASSAL && m_dependency->GetSecond() == m_other;
}

bool CDiplomacyStatus::IsVassalOf() const {
    return m_dependency && m_dependency->GetType() == KW_VASSAL && m_dependency->GetFirst() == m_other;
}

bool CDiplomacyStatus::HasUnion() const { return m_dependency && m_dependency->GetType() == KW_UNION; }

void CDiplomacyStatus::AddTrust(int32_t amount) {
    m_trust = static_cast<int16_t>(std::clamp(m_trust + amount, 0, kTrustLimit));
}

void CDiplomacyStatus::AddDistrust(int32_t amount) {
    m_distrust = static_cast<int16_t>(std::clamp(m_distrust + amount, 0, kTrustLimit));
}

void CDiplomacyStatus::Reset() {
    m_value = CFixedPoint(0);
    m_subsidies = nullptr;
    m_trust = m_distrust = 0;
    m_lastWar = CKT7Date();
    m_implicitCasusBelli = false;
    m_tradeRefusal = false;
    m_royalMarriage = false;
    m_lastSendDiplomat = CKT7Date();
    m_alliance = nullptr;
    m_dependency = nullptr;
    m_openMarket = nullptr;
    m_changed = false;
    m_royalMarriageLink = nullptr;
    m_tradeAgreement = nullptr;
    m_guarantee = nullptr;
    m_warning = nullptr;
    m_casusBelli.clear();
    m_war = nullptr;
    m_militaryAccess = false;
    m_comradeInArms = false;
}

bool CDiplomacyStatus::IsGuaranteeing() const { return m_guarantee && m_guarantee->GetSecond() == m_other; }

bool CDiplomacyStatus::IsGuaranteedBy() const { return m_guarantee && m_guarantee->GetFirst() == m_other; }

bool CDiplomacyStatus::IsWarning() const { return m_warning && m_warning->GetSecond() == m_other; }

bool CDiplomacyStatus::IsWarnedBy() const { return m_warning && m_warning->GetFirst() == m_other; }

void CDiplomacyStatus::AddCasusBelliLink(CRelation* relation) {
    if (relation && std::find(m_casusBelli.begin(), m_casusBelli.end(), relation) == m_casusBelli.end())
        m_casusBelli.push_back(relation);
}

void CDiplomacyStatus::RemoveCasusBelliLink(CRelation* relation) {
    m_casusBelli.erase(std::remove(m_casusBelli.begin(), m_casusBelli.end(), relation), m_casusBelli.end());
}

bool CDiplomacyStatus::HasCasusBelli() const {
    return std::any_of(m_casusBelli.begin(), m_casusBelli.end(),
                       [this](const CRelation* cb) { return cb->GetSecond() == m_other; });
}

CKT7Date CDiplomacyStatus::GetTruceEndDate() const {
    CKT7Date end = m_lastWar;
    const int32_t years = GetDefines() ? GetDefines()->GetDiplomacyValue(14).GetRaw() / 1000 : 0;
    end.AddDays(static_cast<int64_t>(years) * 365);
    return end;
}

bool CDiplomacyStatus::HasTruce() const {
    // A truce is the peace after a war, not the war itself.
    if (m_war || m_lastWar == CKT7Date()) return false;
    return GetCurrentGameDate() < GetTruceEndDate();
}

void CDiplomacyStatus::WriteMembers(CWriter& writer) const {
    writer.WriteFixedPoint(KW_VALUE, m_value);
    writer.WriteDate(KW_LAST_SEND_DIPLOMAT, m_lastSendDiplomat);
}

void CDiplomacyStatus::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_VALUE: {
            CFixedPoint value = m_value;
            reader.ReadFixedPoint(value);
            SetValue(value);
            return;
        }
        case KW_LAST_SEND_DIPLOMAT: reader.ReadDate(m_lastSendDiplomat); return;
        default: reader.SkipBlock(); return;
    }
}

// --- relations ----------------------------------------------------------------------

uint64_t CRelation::NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

void CRelation::Init(const CCountryTag& first, const CCountryTag& second, const CKT7Date& start) {
    m_first = first;
    m_second = second;
    m_startDate = start;
}

void CRelation::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_FIRST, m_first.GetText());
    writer.WriteString(KW_SECOND, m_second.GetText());
    if (WritesEndDate()) writer.WriteString(KW_END_DATE, m_endDate.ToString());
    if (m_cancelled)
        writer.WriteBool(KW_CANCEL, true);
    else
        writer.WriteString(KW_START_DATE, m_startDate.ToString());
}

void CRelation::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FIRST: m_first = ReadCountryTag(reader); return;
        case KW_SECOND: m_second = ReadCountryTag(reader); return;
        case KW_END_DATE:
        case KW_START_DATE: {
            std::string text;
            if (reader.ReadString(text)) (keyId == KW_END_DATE ? m_endDate : m_startDate).FromText(text);
            return;
        }
        case KW_CANCEL: reader.ReadBool(m_cancelled); return;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

CDiplomacyStatus* CRelation::FirstStatus() const { return StatusBetween(m_first, m_second); }

CDiplomacyStatus* CRelation::SecondStatus() const { return StatusBetween(m_second, m_first); }

void CRelation::LinkStatuses(void (CDiplomacyStatus::*set)(CRelation*)) {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()}) {
        if (!status) continue;
        (status->*set)(this);
        status->SetChanged(true);
    }
}

void CRelation::UnlinkOwnStatuses(CRelation* (CDiplomacyStatus::*get)() const,
                                  void (CDiplomacyStatus::*set)(CRelation*)) const {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status && (status->*get)() == this) (status->*set)(nullptr);
}

void CRelation::UnlinkStatuses(void (CDiplomacyStatus::*set)(CRelation*)) const {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status) (status->*set)(nullptr);
}

int32_t COpenMarket::GetType() const { return KW_OPEN_MARKET; }

void COpenMarket::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetOpenMarket); }

void COpenMarket::OnRemove() { UnlinkStatuses(&CDiplomacyStatus::SetOpenMarket); }

bool CAlliance::IsExpired() const {
    const CDiplomacyStatus* status = FirstStatus();
    if (!status || status->HasDependency()) return false;
    return status->GetValue().GetRaw() < 0;
}

int32_t CAlliance::GetType() const { return KW_ALLIANCE; }

void CAlliance::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetAlliance); }

void CAlliance::OnRemove() { UnlinkStatuses(&CDiplomacyStatus::SetAlliance); }

bool CUnion::IsExpired() const {
    return GetGameplayOption(GAMEPLAY_RULER) == 1 && GetCurrentGameDate() >= GetEndDate();
}

int32_t CUnion::GetType() const { return KW_UNION; }

bool CUnion::WritesEndDate() const { return GetGameplayOption(GAMEPLAY_RULER) == 1; }

void CUnion::OnCreate() {
    LinkStatuses(&CDiplomacyStatus::SetDependency);
    UpdateDependencies(*this);
}

void CUnion::OnRemove() {
    UnlinkStatuses(&CDiplomacyStatus::SetDependency);
    UpdateDependencies(*this);
}

int32_t CVassal::GetType() const { return KW_VASSAL; }

void CVassal::OnCreate() {
    LinkStatuses(&CDiplomacyStatus::SetDependency);
    UpdateDependencies(*this);
}

void CVassal::OnRemove() {
    UnlinkStatuses(&CDiplomacyStatus::SetDependency);
    UpdateDependencies(*this);
}

int32_t CSubsidies::GetType() const { return KW_SUBSIDIES; }

void CSubsidies::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetSubsidies); }

void CSubsidies::OnRemove() { UnlinkStatuses(&CDiplomacyStatus::SetSubsidies); }

void CSubsidies::WriteMembers(CWriter& writer) const {
    CRelation::WriteMembers(writer);
    writer.WriteFixedPoint(KW_AMOUNT, m_amount);
    writer.WriteInt(KW_DURATION, m_duration);
}

void CSubsidies::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_AMOUNT: reader.ReadFixedPoint(m_amount); return;
        case KW_DURATION: reader.ReadInt(m_duration); return;
        default: CRelation::ReadToken(reader, keyId); return;
    }
}

int32_t CRoyalMarriage::GetType() const { return KW_ROYAL_MARRIAGE; }

void CRoyalMarriage::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetRoyalMarriageLink); }

void CRoyalMarriage::OnRemove() {
    UnlinkOwnStatuses(&CDiplomacyStatus::GetRoyalMarriageLink, &CDiplomacyStatus::SetRoyalMarriageLink);
}

int32_t CTradeAgreement::GetType() const { return KW_TRADE_AGREEMENT; }

void CTradeAgreement::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetTradeAgreement); }

void CTradeAgreement::OnRemove() {
    UnlinkOwnStatuses(&CDiplomacyStatus::GetTradeAgreement, &CDiplomacyStatus::SetTradeAgreement);
}

int32_t CGuarantee::GetType() const { return KW_GUARANTEE; }

void CGuarantee::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetGuarantee); }

void CGuarantee::OnRemove() { UnlinkOwnStatuses(&CDiplomacyStatus::GetGuarantee, &CDiplomacyStatus::SetGuarantee); }

int32_t CWarning::GetType() const { return KW_WARNING; }

void CWarning::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetWarning); }

void CWarning::OnRemove() { UnlinkOwnStatuses(&CDiplomacyStatus::GetWarning, &CDiplomacyStatus::SetWarning); }

bool CCasusBelli::IsExpired() const { return GetCurrentGameDate() >= GetEndDate(); }

int32_t CCasusBelli::GetType() const { return KW_CASUS_BELLI; }

void CCasusBelli::OnCreate() {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status) {
            status->AddCasusBelliLink(this);
            status->SetChanged(true);
        }
}

void CCasusBelli::OnRemove() {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status) status->RemoveCasusBelliLink(this);
}
