/*
 * Keeps both sides of diplomacy in step: a relation names two countries, and the status each holds
 * towards the other points back at it. OnCreate sets those links and OnRemove takes them away, so
 * a status does not own what it points to. Who stands on which side of a tie is found by comparing
 * the relation's first or second tag with the status's other country. The sweeps in the status ask
 * IsExpired of the relations they cover, then log the ended ones and take them out of the game's
 * list. Changes that show on the map also queue a redraw.
 */
#include "country/Relation.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/DiplomaticAction.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"

namespace {

// The owner's view of the other country, not the reverse. Null when the owner's tag has index 0 or
// names no country, so every caller has to test the result.
CDiplomacyStatus* StatusBetween(const CCountryTag& owner, const CCountryTag& other) {
    CCountry* country = GetCountry(owner);
    return country && owner.GetIndex() != 0 ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

// Runs after the statuses are linked or unlinked, so both countries refresh their flags with the
// new dependency link already in place.
void UpdateDependencies(const CRelation& relation) {
    for (const CCountryTag& tag : {relation.GetFirst(), relation.GetSecond()})
        if (CCountry* country = tag.GetIndex() != 0 ? GetCountry(tag) : nullptr) country->UpdateDependencyFlags();
}

// The map colours the relations (alliances, embargoes, access ...): the
// screen of a game in play redraws them.
void QueueOwnerColours() {
    if (!IsGameInProgress()) return;
    const CGameState* game = GetGameState();
    if (CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr)
        screen->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
}

// A relation ended in play by the sweep: told to the day's log, then out of
// the game's list, unregistered and deleted.
void EndRelation(CRelation& relation, const char* cause) {
    // The log reads the relation, so it comes before the removal that deletes it. Callers must not
    // use their reference or pointer once this function returns.
    GetCountryDayLog().RelationEnded(relation, cause);
    RemoveGameRelation(&relation);
}

// The alliance of the owner's status towards the other ended: the player
// learns of it when one of the two is the player's country, or when the
// player knows the owner's capital.
void ShowAllianceEnded(const CCountryTag& owner, const CCountryTag& other) {
    ShowDiplomaticOutcome(owner, other, {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"});
}

}  // namespace

// --- statuses ---------------------------------------------------------------------

bool CDiplomacyStatus::IsInUnionUnder() const {
    // The union names the senior partner first.
    return m_dependency && m_dependency->GetType() == KW_UNION && m_dependency->GetFirst() == m_other;
}

// Take a union with A first and B second. A's status towards B has B as the other country, which
// matches the second tag, so A leads; B's status towards A finds A in the first tag and is the
// junior side.
bool CDiplomacyStatus::LeadsUnionWith() const {
    return m_dependency && m_dependency->GetType() == KW_UNION && m_dependency->GetSecond() == m_other;
}

// A vassal relation uses the same order as a union: the overlord is the first tag, the vassal the
// second. Both kinds share m_dependency, which is why the type is checked before the tags.
bool CDiplomacyStatus::IsOverlordOf() const {
    return m_dependency && m_dependency->GetType() == KW_VASSAL && m_dependency->GetSecond() == m_other;
}

bool CDiplomacyStatus::IsVassalOf() const {
    return m_dependency && m_dependency->GetType() == KW_VASSAL && m_dependency->GetFirst() == m_other;
}

bool CDiplomacyStatus::HasUnion() const { return m_dependency && m_dependency->GetType() == KW_UNION; }

// Only the other country is carried over into the fresh status. Links are dropped on this side
// alone: the relations they pointed to are neither told nor deleted.
void CDiplomacyStatus::Reset() {
    const CCountryTag other = m_other;
    *this = CDiplomacyStatus(other);
}

// The first tag is the one who guarantees. A linked relation names just this status's two
// countries, so a first tag that is not the other country must be the owner. Warnings follow the
// same pattern.
bool CDiplomacyStatus::IsGuaranteeing() const { return m_guarantee && m_guarantee->GetFirst() != m_other; }

bool CDiplomacyStatus::IsGuaranteedBy() const { return m_guarantee && m_guarantee->GetFirst() == m_other; }

bool CDiplomacyStatus::IsWarning() const { return m_warning && m_warning->GetFirst() != m_other; }

bool CDiplomacyStatus::IsWarnedBy() const { return m_warning && m_warning->GetFirst() == m_other; }

// Here the second tag is compared, because it names the receiver: when the receiver is the other
// country, the owner is the one paying.
bool CDiplomacyStatus::IsSubsidising() const { return m_subsidies && m_subsidies->GetSecond() == m_other; }

bool CDiplomacyStatus::IsSubsidisedBy() const { return m_subsidies && m_subsidies->GetSecond() != m_other; }

void CDiplomacyStatus::SetTradeRefusal(bool refusal) {
    m_tradeRefusal = refusal;
    m_changed = true;
    QueueOwnerColours();
}

void CDiplomacyStatus::SetMilitaryAccess(bool access) {
    m_militaryAccess = access;
    m_changed = true;
    QueueOwnerColours();
}

// The list does not own its relations. A relation is listed at most once, so the single erase in
// RemoveCasusBelliLink is enough to leave no pointer to it behind. Null is ignored.
void CDiplomacyStatus::AddCasusBelliLink(CRelation* relation) {
    if (!relation || std::find(m_casusBelli.begin(), m_casusBelli.end(), relation) != m_casusBelli.end()) return;
    m_casusBelli.push_back(relation);
    NoteSweptLinks();
    m_changed = true;
}

void CDiplomacyStatus::RemoveCasusBelliLink(CRelation* relation) {
    const auto it = std::find(m_casusBelli.begin(), m_casusBelli.end(), relation);
    if (it == m_casusBelli.end()) return;
    m_casusBelli.erase(it);
    NoteSweptLinks();
    m_changed = true;
}

void CDiplomacyStatus::ClearCasusBelli() {
    m_casusBelli.clear();
    NoteSweptLinks();
    m_changed = true;
}

CKT7Date CDiplomacyStatus::GetCasusBelliEndDate() const {
    // With no casus belli listed, this default date is what the caller gets.
    CKT7Date latest;
    for (const CRelation* relation : m_casusBelli) {
        // The list is typed for plain relations, and the cast is unchecked: nothing but a
        // CCasusBelli may be added to it.
        const CKT7Date end = static_cast<const CCasusBelli*>(relation)->GetEndDate();
        if (end > latest) latest = end;
    }
    return latest;
}

CKT7Date CDiplomacyStatus::GetTruceEndDate() const {
    CKT7Date end = m_lastWar;
    // The define is held in thousandths and cut to whole years: a raw value of 5000 or 5900 gives
    // 5 years, so the truce ends 1825 days after the last war. Without defines the years are 0 and
    // the end is the day of the last war itself.
    const int32_t years = GetDefines() ? GetDefines()->GetDiplomacyValue(14).GetRaw() / 1000 : 0;
    end.AddDays(static_cast<int64_t>(years) * 365);
    return end;
}

bool CDiplomacyStatus::HasTruce() const {
    // A truce is the peace after a war, not the war itself; a last war
    // dated after today (a date written ahead) is none either.
    if (m_war) return false;
    const CKT7Date& today = GetCurrentGameDate();
    if (m_lastWar > today) return false;
    // The end day no longer belongs to the truce: it holds up to the day before.
    return today < GetTruceEndDate();
}

bool CDiplomacyStatus::HasFriendlyTie() const {
    return m_royalMarriage || m_tradeAgreement || m_alliance || HasUnion() || m_militaryAccess || LeadsUnionWith() ||
           IsInUnionUnder() || IsOverlordOf() || IsVassalOf() || IsGuaranteeing() || IsGuaranteedBy() || m_subsidies;
}

// The answer can differ between the two sides, since a casus belli is listed only in its holder's
// status. A warning counts neither here nor among the friendly ties.
bool CDiplomacyStatus::HasHostileTie() const {
    return m_war || m_implicitCasusBelli || !m_casusBelli.empty() || m_tradeRefusal;
}

// Reading the flag clears it, so a second call gives false until something changes again. A caller
// that gets true has to act on it at once.
bool CDiplomacyStatus::TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    if (changed) QueueOwnerColours();
    return changed;
}

// The owner is not stored in the status; it is whichever of the relation's two tags is not the
// other country. The relation must therefore be one linked to this status.
CCountryTag CDiplomacyStatus::OwnerOf(const CRelation& relation) const {
    return relation.GetFirst() == m_other ? relation.GetSecond() : relation.GetFirst();
}

void CDiplomacyStatus::RemoveExpiredHeldRelations() {
    // Most statuses hold no casus belli: no copy is made for them.
    if (!m_casusBelli.empty()) {
        // The loop walks a copy because it erases from m_casusBelli, which would invalidate the
        // iteration over the list itself.
        const std::vector<CRelation*> listed(m_casusBelli);
        for (CRelation* relation : listed) {
            if (!relation->IsExpired()) continue;
            // Unlisted here, then taken out of the game's list and deleted:
            // the holder's status was its only link.
            m_casusBelli.erase(std::find(m_casusBelli.begin(), m_casusBelli.end(), relation));
            NoteSweptLinks();
            GetCountryDayLog().RelationEnded(*relation, "expired");
            // This pointer now owns the casus belli and deletes it at the end of the loop's turn,
            // after the log has read it.
            std::unique_ptr<CRelation> taken = GetGameDiplomacy().RemoveRelation(relation);
        }
    }
    if (CRelation* subsidies = m_subsidies) {
        // Subsidies pay for a war of the receiver's, never one between the
        // two.
        const CCountry* receiver = GetCountry(subsidies->GetSecond());
        // Tells the log a term that ran out from a payment stopped early. Subsidies also end when
        // the receiver is gone or at peace, or when the two countries fight each other; those
        // cases are logged as "sweep".
        const bool expired = subsidies->IsExpired();
        if (expired || !receiver || !receiver->IsAtWar() || m_war)
            EndRelation(*subsidies, expired ? "expired" : "sweep");
    }
    // A warning and a guarantee end in the pass of the country they name
    // second, so each ends once.
    if (CRelation* warning = m_warning; warning && warning->GetFirst() == m_other && warning->IsExpired())
        EndRelation(*warning, "expired");
    // For a guarantee of B by A, only B's status towards A has the first tag as its other country,
    // so A's pass leaves it alone.
    if (CRelation* guarantee = m_guarantee; guarantee && guarantee->GetFirst() == m_other && guarantee->IsExpired())
        EndRelation(*guarantee, "expired");
    // Two humans keep an alliance they let sour; the computer does not.
    if (CRelation* alliance = m_alliance; alliance && alliance->IsExpired() &&
                                          (IsComputerControlled(alliance->GetFirst().GetIndex()) ||
                                           IsComputerControlled(alliance->GetSecond().GetIndex()))) {
        // Both tags are copied before EndRelation deletes the alliance, because the message shown
        // afterwards still names the two countries.
        const CCountryTag owner = OwnerOf(*alliance);
        const CCountryTag other = m_other;
        EndRelation(*alliance, "expired");
        ShowAllianceEnded(owner, other);
    }
}

void CDiplomacyStatus::RemoveExpiredDependency() {
    if (m_dependency && m_dependency->IsExpired()) EndRelation(*m_dependency, "dependency");
}

// Apart from the value, only what is set gets written: trust and distrust above 0, flags that are
// true, dates later than year 1. The links to relations are not part of the block; each relation's
// OnCreate sets them.
void CDiplomacyStatus::WriteMembers(CWriter& writer) const {
    writer.WriteFixedPoint(KW_VALUE, m_value);
    if (m_trust > 0) writer.WriteInt(KW_TRUST, m_trust);
    if (m_distrust > 0) writer.WriteInt(KW_DISTRUST, m_distrust);
    if (m_tradeRefusal) writer.WriteBool(KW_TRADE_REFUSAL, true);
    if (m_militaryAccess) writer.WriteBool(KW_MILITARY_ACCESS, true);
    if (m_lastSendDiplomat.GetYear() > 1) writer.WriteDate(KW_LAST_SEND_DIPLOMAT, m_lastSendDiplomat);
    if (m_lastWar.GetYear() > 1) writer.WriteDate(KW_LAST_WAR, m_lastWar);
}

void CDiplomacyStatus::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_VALUE: {
            CFixedPoint value = m_value;
            reader.ReadFixedPoint(value);
            SetValue(value);
            return;
        }
        case KW_TRUST:
        case KW_DISTRUST: {
            // Taken as written: the next add brings it back into range.
            int32_t value = 0;
            // The fields are 16 bits wide, so the number is clamped before the cast: 40000 becomes
            // 32767 instead of wrapping to -25536.
            if (reader.ReadInt(value))
                (keyId == KW_TRUST ? m_trust : m_distrust) =
                    static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
            return;
        }
        case KW_TRADE_REFUSAL: reader.ReadBool(m_tradeRefusal); return;
        case KW_MILITARY_ACCESS: reader.ReadBool(m_militaryAccess); return;
        case KW_LAST_SEND_DIPLOMAT:
        case KW_LAST_WAR: {
            // A raw count (a crafted save) may give a year, month and day the
            // text reader refuses: kept, the record would save what no load
            // takes back, so the date stays as it was.
            CKT7Date date;
            reader.ReadDate(date);
            CKT7Date again;
            if (again.SetYear(date.GetYear()) && again.SetMonth(date.GetMonth()) && again.SetDay(date.GetDayOfMonth()))
                (keyId == KW_LAST_WAR ? m_lastWar : m_lastSendDiplomat) = date;
            return;
        }
        default: reader.SkipBlock(); return;
    }
}

// --- relations ----------------------------------------------------------------------

uint64_t CRelation::NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

// Stores the fields and links nothing. It has to come before OnCreate, which finds the two
// statuses through these tags.
void CRelation::Init(const CCountryTag& first, const CCountryTag& second, const CKT7Date& start) {
    m_first = first;
    m_second = second;
    m_startDate = start;
}

void CRelation::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_FIRST, m_first.GetTextView());
    writer.WriteString(KW_SECOND, m_second.GetTextView());
    // One buffer serves both dates, as each is written out before the next is formatted.
    char date[CKT7Date::kMaxTextLength];
    if (WritesEndDate()) writer.WriteString(KW_END_DATE, m_endDate.ToChars(date));
    // A cancelled relation saves the flag in place of its start date, so the start date does not
    // survive a save and load.
    if (m_cancelled)
        writer.WriteBool(KW_CANCEL, true);
    else
        writer.WriteString(KW_START_DATE, m_startDate.ToChars(date));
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

// Looked up by tag on each call, not cached: if the tags change between OnCreate and OnRemove, a
// different pair of statuses is reached.
CDiplomacyStatus* CRelation::FirstStatus() const { return StatusBetween(m_first, m_second); }

CDiplomacyStatus* CRelation::SecondStatus() const { return StatusBetween(m_second, m_first); }

// Sets the same relation on both sides through the given setter. A link already there is replaced,
// while the relation it pointed to is not ended by this.
void CRelation::LinkStatuses(void (CDiplomacyStatus::*set)(CRelation*)) {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status) (status->*set)(this);
}

// Clears a side only while it still points to this relation. If a newer one of the same kind has
// taken the link, removing the older leaves the newer linked.
void CRelation::UnlinkOwnStatuses(CRelation* (CDiplomacyStatus::*get)() const,
                                  void (CDiplomacyStatus::*set)(CRelation*)) const {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status && (status->*get)() == this) (status->*set)(nullptr);
}

// Clears both sides whatever they point to, so it relies on no newer relation of the kind having
// taken the link.
void CRelation::UnlinkStatuses(void (CDiplomacyStatus::*set)(CRelation*)) const {
    for (CDiplomacyStatus* status : {FirstStatus(), SecondStatus()})
        if (status) (status->*set)(nullptr);
}

int32_t COpenMarket::GetType() const { return KW_OPEN_MARKET; }

void COpenMarket::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetOpenMarket); }

void COpenMarket::OnRemove() { UnlinkStatuses(&CDiplomacyStatus::SetOpenMarket); }

// Only the first country's opinion counts, and it must be below zero: a value of exactly 0 keeps
// the alliance. A dependency between the two keeps it whatever the value, and so does a status
// that cannot be found.
bool CAlliance::IsExpired() const {
    const CDiplomacyStatus* status = FirstStatus();
    if (!status || status->HasDependency()) return false;
    return status->GetValue().GetRaw() < 0;
}

int32_t CAlliance::GetType() const { return KW_ALLIANCE; }

void CAlliance::OnCreate() {
    LinkStatuses(&CDiplomacyStatus::SetAlliance);
    QueueOwnerColours();
}

void CAlliance::OnRemove() {
    UnlinkStatuses(&CDiplomacyStatus::SetAlliance);
    QueueOwnerColours();
}

// The end date matters only under ruler option 1; under other settings a union never runs out by
// itself. Unlike the other dated relations, it is already over on the end day. WritesEndDate tests
// the same option, so the date is saved exactly when it is used.
bool CUnion::IsExpired() const {
    return GetGameplayOption(GAMEPLAY_RULER) == 1 && GetCurrentGameDate() >= GetEndDate();
}

int32_t CUnion::GetType() const { return KW_UNION; }

bool CUnion::WritesEndDate() const { return GetGameplayOption(GAMEPLAY_RULER) == 1; }

void CUnion::OnCreate() {
    LinkStatuses(&CDiplomacyStatus::SetDependency);
    UpdateDependencies(*this);
}

// The links go first: the flags refreshed by UpdateDependencies should no longer see this union.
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

// The end is worked out from the start date and the duration in months, and the last day still
// counts. Twelve months from 1 January 1500 hold through 1 January 1501 and are expired on the
// 2nd.
bool CSubsidies::IsExpired() const {
    CKT7Date end = GetStartDate();
    end.AddMonths(m_duration);
    return GetCurrentGameDate() > end;
}

int32_t CSubsidies::GetType() const { return KW_SUBSIDIES; }

void CSubsidies::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetSubsidies); }

void CSubsidies::OnRemove() { UnlinkStatuses(&CDiplomacyStatus::SetSubsidies); }

void CSubsidies::WriteMembers(CWriter& writer) const {
    CRelation::WriteMembers(writer);
    writer.WriteFixedPoint(KW_AMOUNT, m_amount);
    writer.WriteInt(KW_DURATION, m_duration);
}

// Takes the two keys of its own and passes the others to CRelation, which reads the tags and
// dates. WriteMembers likewise writes the common part first.
void CSubsidies::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_AMOUNT: reader.ReadFixedPoint(m_amount); return;
        case KW_DURATION: reader.ReadInt(m_duration); return;
        default: CRelation::ReadToken(reader, keyId); return;
    }
}

int32_t CRoyalMarriage::GetType() const { return KW_ROYAL_MARRIAGE; }

void CRoyalMarriage::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetRoyalMarriage); }

void CRoyalMarriage::OnRemove() {
    UnlinkOwnStatuses(&CDiplomacyStatus::GetRoyalMarriage, &CDiplomacyStatus::SetRoyalMarriage);
}

int32_t CTradeAgreement::GetType() const { return KW_TRADE_AGREEMENT; }

void CTradeAgreement::OnCreate() {
    LinkStatuses(&CDiplomacyStatus::SetTradeAgreement);
    QueueOwnerColours();
}

void CTradeAgreement::OnRemove() {
    UnlinkOwnStatuses(&CDiplomacyStatus::GetTradeAgreement, &CDiplomacyStatus::SetTradeAgreement);
    QueueOwnerColours();
}

namespace {

// A guarantee or a warning stands twenty years of 365 days.
constexpr int64_t kPledgeDays = 7300;

// No end date is stored; it is derived from the start each time. Day 7300 after the start still
// holds, and day 7301 is the first on which the pledge is over.
bool IsPledgeOver(const CRelation& relation) {
    CKT7Date end = relation.GetStartDate();
    end.AddDays(kPledgeDays);
    return GetCurrentGameDate() > end;
}

}  // namespace

bool CGuarantee::IsExpired() const { return IsPledgeOver(*this); }

int32_t CGuarantee::GetType() const { return KW_GUARANTEE; }

void CGuarantee::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetGuarantee); }

// Each status has a single guarantee link for both directions, so A guaranteeing B and B
// guaranteeing A compete for it. The check for its own link keeps the removal of one from clearing
// the other.
void CGuarantee::OnRemove() { UnlinkOwnStatuses(&CDiplomacyStatus::GetGuarantee, &CDiplomacyStatus::SetGuarantee); }

bool CWarning::IsExpired() const { return IsPledgeOver(*this); }

int32_t CWarning::GetType() const { return KW_WARNING; }

void CWarning::OnCreate() { LinkStatuses(&CDiplomacyStatus::SetWarning); }

void CWarning::OnRemove() { UnlinkOwnStatuses(&CDiplomacyStatus::GetWarning, &CDiplomacyStatus::SetWarning); }

// Always 365 days after the start. The status takes the latest of these dates as the end of its
// casus belli, and the sweep goes by the same date through IsExpired, which still spares the end
// day.
CKT7Date CCasusBelli::GetEndDate() const {
    CKT7Date end = GetStartDate();
    end.AddDays(365);
    return end;
}

bool CCasusBelli::IsExpired() const { return GetCurrentGameDate() > GetEndDate(); }

int32_t CCasusBelli::GetType() const { return KW_CASUS_BELLI; }

void CCasusBelli::OnCreate() {
    // One that has run out is not registered at all.
    if (GetCurrentGameDate() > GetEndDate()) return;
    // Only the first country, the holder, gets the link; the target's status towards the holder
    // shows nothing of it.
    if (CDiplomacyStatus* holder = FirstStatus()) holder->AddCasusBelliLink(this);
}

// Does nothing when the relation is not listed, which is the case after the sweep has unlisted it
// or when it had already run out at creation.
void CCasusBelli::OnRemove() {
    if (CDiplomacyStatus* holder = FirstStatus()) holder->RemoveCasusBelliLink(this);
}
