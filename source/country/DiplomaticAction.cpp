/*
 * Keeps the state that all kinds of diplomatic action share, moves it to and from keyed text, and
 * wraps a clone of an action in a command for sending. Tags are turned into countries through one
 * lookup that may give null, and the envoy and war checks build on it, so a missing country
 * answers false instead of being dereferenced. Once an outcome is known, a separate function picks
 * the one message that suits the local player's part in it. The keyword test and the factory at
 * the end serve callers that start from a keyword.
 */
#include "country/DiplomaticAction.h"

#include <algorithm>
#include <array>

#include "commands/DiplomaticActionCommand.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The size is fixed by hand: with fewer entries the tail would be filled with 0, and 0, the type
// of the empty action, would then pass as an action keyword. CreateEmptyDiplomaticAction does not
// consult this list, so a new kind has to be known to both.
constexpr std::array<int32_t, 22> kActionKeywords = {
    KW_ROYAL_MARRIAGE,     KW_DECLAREWAR,        KW_REQUESTPEACE,     KW_ALLIANCEACTION,
    KW_EMBARGOACTION,      KW_TRADEAGREEMENTACTION, KW_ANNEXATIONACTION, KW_VASSALACTION,
    KW_GUARANTEEACTION,    KW_WARNINGACTION,     KW_MILACCESS,        KW_OFFERMILACCESS,
    KW_INSULTACTION,       KW_GIFTACTION,        KW_CLAIMACTION,      KW_CALLACTION,
    KW_OFFERLOAN,          KW_WARSUBSIDY,        KW_SELLPROV,         KW_OPEN_MARKET,
    KW_CALL_CRUSADE_ACTION, KW_EXCOMMUNICATE_ACTION,
};

// Index 0 is the tag of no country. The database is tested before the lookup, so early calls get
// null.
CCountry* ActionCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

}  // namespace

CDiplomaticAction::CDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient, const CKT7Date& date,
                                     bool value)
    : m_actor(actor), m_recipient(recipient), m_date(date), m_lastCommandDate(date), m_value(value) {}

CDiplomaticAction::~CDiplomaticAction() = default;

// Tags are written as text and not as indexes; ReadToken looks them up again. A key added here
// needs its case there too.
void CDiplomaticAction::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_TYPE, m_type);
    writer.WriteString(KW_ACTOR, m_actor.GetText());
    writer.WriteString(KW_RECIPIENT, m_recipient.GetText());
    writer.WriteDate(KW_DATE, m_date);
    writer.WriteBool(KW_VALUE, m_value);
    writer.WriteDate(KW_LAST_COMMAND_DATE, m_lastCommandDate);
}

// A key that does not occur leaves its member untouched, so reading into a new action keeps type 0
// and value true by default.
void CDiplomaticAction::ReadToken(CReader& reader, int32_t keyId) {
    std::string text;
    switch (keyId) {
        case KW_TYPE: reader.ReadInt(m_type); return;
        case KW_VALUE: reader.ReadBool(m_value); return;
        case KW_DATE: reader.ReadDate(m_date); return;
        case KW_LAST_COMMAND_DATE: reader.ReadDate(m_lastCommandDate); return;
        case KW_ACTOR:
            reader.ReadString(text);
            m_actor = FindCountryTag(text);
            return;
        case KW_RECIPIENT:
            reader.ReadString(text);
            m_recipient = FindCountryTag(text);
            return;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CDiplomaticAction::CreateCommand() {
    // Stamped before the clone is made, so that a kind which clones by copying passes today's date
    // on to the command. The action itself keeps the new date as well.
    m_lastCommandDate = GetCurrentGameDate();
    return std::make_unique<CDiplomaticActionCommand>(Clone());
}

bool CDiplomaticAction::CanBeSent() const { return HasDiplomat(); }

std::string CDiplomaticAction::GetTitle() const { return LocaliseActionKey(GetShortKey() + "TITLE"); }

std::string CDiplomaticAction::LocaliseActionKey(const std::string& key) {
    return FormatText(GetText(KT7_TEXT_LOCATION, key), GetSettings().GetTextVariantKey());
}

std::string CDiplomaticAction::LocaliseWithRecipient(const std::string& key) const {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    text.AddString("COUNTRY", m_recipient.GetName());
    return FormatText(text, GetSettings().GetTextVariantKey());
}

std::string CDiplomaticAction::GetEnvoyRefusal() const {
    const CCountry* actor = GetActorCountry();
    // The envoy under way is tested first, so a country whose last diplomat is on this very errand
    // is told the date and not merely that none are left. A missing actor falls through to the
    // second refusal.
    if (actor && m_recipient.GetIndex() != 0 && actor->IsDiplomatEnRoute(m_recipient.GetIndex())) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "ENROUTE");
        text.AddString("DATE", actor->GetLastSendDiplomatDate(m_recipient.GetIndex()).ToDisplayString());
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    if (!HasDiplomat()) return LocaliseActionKey("NODIPLOMATS");
    return std::string();
}

CCountry* CDiplomaticAction::GetActorCountry() const { return ActionCountry(m_actor); }
CCountry* CDiplomaticAction::GetRecipientCountry() const { return ActionCountry(m_recipient); }

CDiplomacyStatus* CDiplomaticAction::GetStatus(const CCountryTag& from, const CCountryTag& to) {
    const CCountry* country = ActionCountry(from);
    return country && to.GetIndex() != 0 ? country->GetDiplomacyStatus(to.GetIndex()) : nullptr;
}

bool CDiplomaticAction::HasDiplomat() const {
    const CCountry* actor = GetActorCountry();
    // Envoys are counted in thousandths, so 1000 is one whole diplomat and 999 is not enough.
    return actor && actor->GetEnvoys(ENVOY_DIPLOMATS) >= CFixedPoint(1000);
}

bool CDiplomaticAction::IsEnvoyUnderWay() const {
    const CCountry* actor = GetActorCountry();
    return actor && m_recipient.GetIndex() != 0 && actor->IsDiplomatEnRoute(m_recipient.GetIndex());
}

// Only the status held by the first country is read; a missing status counts as no war.
bool CDiplomaticAction::IsAtWarWith(const CCountryTag& from, const CCountryTag& to) {
    const CDiplomacyStatus* status = GetStatus(from, to);
    return status && status->HasWar();
}

// The clone starts from the defaults: tags or dates set on this object are not carried over.
std::unique_ptr<CDiplomaticAction> CNullDiplomaticAction::Clone() const {
    return std::make_unique<CNullDiplomaticAction>();
}

void ShowDiplomaticOutcome(const CCountryTag& actor, const CCountryTag& recipient, const SDiplomaticMessageKeys& keys,
                           const char* messenger, const std::vector<SMessageParameter>& extra) {
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* playerCountry =
        player > 0 && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    const CCountry* actorCountry = ActionCountry(actor);
    const CCountry* recipientCountry = ActionCountry(recipient);
    // All three countries are dereferenced below, so one missing country means no message.
    if (!playerCountry || !actorCountry || !recipientCountry) return;
    CProvince* actorCapital = actorCountry->GetCapitalProvince();
    const char* key = nullptr;
    CProvince* where = nullptr;
    // The actor is tested first, so a player who is both actor and recipient gets the actor's
    // message.
    if (player == actor.GetIndex()) {
        key = keys.actor;
        where = recipientCountry->GetCapitalProvince();
    } else if (player == recipient.GetIndex()) {
        key = keys.recipient;
        where = actorCapital;
    } else if (actorCapital && actorCapital->IsDiscoveredBy(player)) {
        key = keys.other;
        where = actorCapital;
    } else {
        return;
    }
    // The additions go into a local list, with the extra parameters last.
    MessageParameterList parameters = playerCountry->UpdateTextParameters();
    parameters.Append({"ACTOR", actorCountry->GetName()});
    parameters.Append({"RECIPIENT", recipientCountry->GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey(messenger)});
    for (const SMessageParameter& parameter : extra) parameters.Append(parameter);
    ShowMessage(CMessage(FindMessageType(key), parameters, actor, where, recipient));
}

CNullDiplomaticAction* GetNullDiplomaticAction() {
    // Made on the first call and left allocated, so the pointer stays usable even while other
    // static objects are being destroyed at exit.
    static CNullDiplomaticAction* const action = new CNullDiplomaticAction;
    return action;
}

bool IsDiplomaticActionKeyword(int32_t keyword) {
    return std::find(kActionKeywords.begin(), kActionKeywords.end(), keyword) != kActionKeywords.end();
}

std::unique_ptr<CDiplomaticAction> CreateEmptyDiplomaticAction(int32_t keyword) {
    return CreateDiplomacyActionOfKind(keyword);
}
