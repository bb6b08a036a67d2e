/*
 * Turns an event id, an option index and an event scope into text and back, and on execution finds
 * the event again by its id. ReadToken fills the fields, IsValidInGame holds them against the
 * loaded events and map, and Execute shows the message, tells the observer, reseeds the scope and
 * runs the option, in that order. The scope points at itself, so that pointer is set anew whenever
 * the scope is copied in, read or about to run.
 */
#include "commands/SelectEventOptionCommand.h"

#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "game/ScopeText.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "script/Event.h"

namespace {

// The function-local static is built on first use, so an observer can be set at any point of
// start-up. An empty std::function tests false, which is how Execute knows that nobody listens.
SelectEventOptionObserver& SelectEventOptionObserverSlot() {
    static SelectEventOptionObserver observer;
    return observer;
}

// Id 0 means no province. On a map with a count of 10, ids 1 to 9 are looked up, while 0, 10 and a
// missing map give null.
CProvince* FindSelectOptionProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

// Whether the local player knows the country's capital.
bool SelectOptionCapitalKnown(const CCountryTag& country) {
    const CGameState* state = GetGameState();
    if (!state) return false;
    // With discovery off every capital counts as known, even for a tag that leads to no country.
    if (!IsDiscoveryOn()) return true;
    CCountry* holder = country.IsValid() && HasCountryDatabase() ? GetCountry(country) : nullptr;
    const CProvince* capital = holder ? holder->GetCapitalProvince() : nullptr;
    const int32_t player = state->GetPlayerCountryIndex();
    // The player index is tested before the call, so a game without a player country (-1) knows no
    // capital.
    return capital && player >= 0 && capital->IsDiscoveredBy(player);
}

}  // namespace

void SetSelectEventOptionObserver(SelectEventOptionObserver observer) {
    SelectEventOptionObserverSlot() = std::move(observer);
}

CSelectEventOptionCommand::CSelectEventOptionCommand() : CGameCommand(KW_SELECT_EVENT_OPTION), m_scope(0) {}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int32_t option)
    : CGameCommand(KW_SELECT_EVENT_OPTION),
      m_eventId(event.GetId()),
      m_eventName(event.GetFileName()),
      m_option(option),
      m_scope(scope) {
    // The scope was copied from the caller's, whose this-scope may point at an object that is gone
    // by the time the command runs.
    m_scope.SetThisScope(&m_scope);
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& other)
    : CGameCommand(other),
      m_eventId(other.m_eventId),
      m_eventName(other.m_eventName),
      m_option(other.m_option),
      m_scope(other.m_scope) {
    // The this-scope is a back pointer: the copy's points at the copy.
    m_scope.SetThisScope(&m_scope);
}

void CSelectEventOptionCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteId(KW_EVENT, m_eventId);
    writer.WriteInt(KW_OPTION, m_option);
    writer.WriteObject(KW_SCOPE, m_scope);
}

void CSelectEventOptionCommand::ReadToken(CReader& reader, int32_t keyId) {
    // The event and the scope are blocks and are left unread if given as a plain value. The option
    // is a plain value, so a block in its place is skipped whole to keep the reader in step.
    const bool block = reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE;
    switch (keyId) {
        case KW_EVENT:
            if (!block) return;
            reader.ReadId(m_eventId);
            // WriteMembers does not write the name, so a command that was read takes the reader's
            // name here, where one built from an event has the event's file name.
            m_eventName = reader.GetName();
            return;
        case KW_OPTION:
            if (block) {
                reader.SkipBlock();
                return;
            }
            m_option = reader.GetValueToken().GetInt();
            return;
        case KW_SCOPE:
            if (!block) return;
            m_scope.Read(reader);
            m_scope.SetThisScope(&m_scope);
            return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

CEvent* CSelectEventOptionCommand::FindEvent() const {
    if (m_eventId.GetType() != kEventIdType) return nullptr;
    return dynamic_cast<CEvent*>(FindObjectById(m_eventId));
}

CCountryTag CSelectEventOptionCommand::GetActingCountry() const {
    if (m_scope.GetCountry().IsValid()) return m_scope.GetCountry();
    const CProvince* province = FindSelectOptionProvince(m_scope.GetProvince());
    return province ? province->GetOwnerTag() : CCountryTag();
}

bool CSelectEventOptionCommand::IsValidInGame() const {
    const CEvent* event = FindEvent();
    if (!event) return false;
    // Only a handmade or damaged command names an option the event lacks
    // (an event without options takes none).
    if (m_option < 0 || m_option >= event->GetOptionCount()) return false;
    const CMap* map = GetMap();
    const int32_t provinces = map ? map->GetProvinceCount() : 0;
    // Province 0 passes, so a country's event is valid even without a map. With a count of 10,
    // province 9 passes and 10 fails.
    return m_scope.GetProvince() >= 0 && (m_scope.GetProvince() == 0 || m_scope.GetProvince() < provinces);
}

std::string CSelectEventOptionCommand::ChooseMessageType(const CEvent& event) const {
    const CGameState* state = GetGameState();
    const int32_t player = state ? state->GetPlayerCountryIndex() : -1;
    // The scope's own country: a province event in the player's province is
    // another's event to this test.
    if (m_scope.GetCountry().IsValid() && m_scope.GetCountry().GetIndex() == player) return "EVENTHAPPENUS";
    if (!SelectOptionCapitalKnown(GetActingCountry())) return std::string();
    // A major event with three options gives MAJOREVENTHAPPENOTHEROPTION, and with a single option
    // MAJOREVENTHAPPENOTHER.
    if (event.GetOptionCount() > 1) return event.IsMajor() ? "MAJOREVENTHAPPENOTHEROPTION" : "EVENTHAPPENOTHEROPTION";
    return event.IsMajor() ? "MAJOREVENTHAPPENOTHER" : "EVENTHAPPENOTHER";
}

void CSelectEventOptionCommand::Execute() {
    CEvent* event = FindEvent();
    if (!event) return;
    m_scope.SetThisScope(&m_scope);
    // The texts are made only for a message someone is shown: most events
    // befall countries whose capital the player does not know, and
    // localising their texts was most of what an event's choice cost.
    if (const std::string type = ChooseMessageType(*event); !type.empty()) {
        MessageParameterList parameters;
        if (m_scope.GetCountry().IsValid()) {
            parameters.Append({"COUNTRY", m_scope.GetCountry().GetName()});
        } else if (const CProvince* province = FindSelectOptionProvince(m_scope.GetProvince())) {
            parameters.Append({"COUNTRY", province->GetOwnerTag().IsValid() ? province->GetOwnerTag().GetName() : province->GetName()});
        }
        parameters.Append({"EVENT", LocaliseWithScope(m_scope, event->GetTitle())});
        parameters.Append({"EVENTDESC", LocaliseWithScope(m_scope, event->GetDesc())});
        // Execute does not call IsValidInGame itself, so the index is tested again before it
        // reaches into the options.
        const bool hasOption = m_option >= 0 && m_option < event->GetOptionCount();
        parameters.Append({"OPTION", hasOption ? LocaliseWithScope(m_scope, event->GetOptions()[static_cast<size_t>(m_option)]->GetName()) : std::string()});
        ShowMessage(CMessage(FindMessageType(type), parameters, GetActingCountry(), nullptr, CCountryTag()));
    }
    if (const SelectEventOptionObserver& observer = SelectEventOptionObserverSlot()) observer(*event, m_scope, m_option);
    // The reseeding comes after the texts and the observer have used the scope. A machine that
    // showed a message and one that did not then start the option from the same seed.
    m_scope.Reseed();
    event->ExecuteOption(m_scope, m_option);
}

std::unique_ptr<CCommand> CSelectEventOptionCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSelectEventOptionCommand>(*this);
}
