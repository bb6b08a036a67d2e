/*
 * Fills and runs a list row for one rebel faction, and the dialog that confirms giving in to it.
 * Both keep an event scope with the faction's id, not a pointer, and look the faction up in the
 * game state when they need it, so one that vanishes makes them invalid instead of leaving a
 * dangling pointer. A click goes through OnAccept to a CConfirmAcceptance, and agreeing there
 * posts a command to the session with a copy of the row's scope.
 */
#include "ingame/RebelEntry.h"

#include <memory>

#include "commands/GovernanceCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "ingame/DecisionEntry.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Unit.h"
#include "rules/KT7Date.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kRebelTextSource = "rebelentry";

std::string RebelText(int32_t line, const char* key) { return LocaliseKeyAt(kRebelTextSource, line, key); }

// The faction of the game's list with the id; null once it is gone.
const CRebelFaction* FindFaction(const CId& id) {
    const CGameState* game = GetGameState();
    // An id of another type is turned away before the search, since it cannot name a faction.
    if (!game || id.IsNull() || id.GetType() != CRebelFaction::kIdType) return nullptr;
    for (const auto& faction : game->GetRebelFactions())
        if (faction && faction->GetId() == id) return faction.get();
    return nullptr;
}

std::string ProvinceName(int32_t id) {
    const CProvince* province = GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
    return province ? province->GetName() : std::string();
}

}  // namespace

CRebelEntry::CRebelEntry(CKT7Idler& screen, const CId& faction, const CEventScope& scope)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_scope(scope),
      m_selectGlue(this, &CRebelEntry::OnAccept) {
    // Whatever this-scope the caller's copy carried is dropped; the faction id set next ties the
    // scope to this row.
    m_scope.SetThisScope(nullptr);
    m_scope.SetRebelFactionId(faction);
    const CRebelFaction* found = GetFaction();
    // When the faction is already gone, the row stays without its name and its button unobserved,
    // so a click never reaches OnAccept.
    if (!found) return;
    if (CFixedWindow* window = GetWindow())
        if (CInstantTextBox* name = window->GetInstantTextBox("name")) name->SetText(found->GetName());
    if (CButton* button = GetSelectButton()) button->AddObserver(&m_selectGlue);
}

// The observer is a member of this row, so the button must let go of it before the row dies. The
// GUI is asked for the window first, because the window may have been taken out already and its
// button with it.
CRebelEntry::~CRebelEntry() {
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetSelectButton()) button->RemoveObserver(&m_selectGlue);
}

const CRebelFaction* CRebelEntry::GetFaction() const { return FindFaction(m_scope.GetRebelFactionId()); }

bool CRebelEntry::IsValid() const { return GetFaction() != nullptr; }

CButton* CRebelEntry::GetSelectButton() const {
    return GetWindow() ? GetWindow()->GetButton("select_button") : nullptr;
}

CGuiObject* CRebelEntry::GetElement(const char* name) const { return GetRowElement(GetWindow(), name); }

bool CRebelEntry::OwnsWidget(const CGuiObject* widget) const {
    if (!widget) return false;
    for (const char* name : {"name", "select_button", "info_icon"})
        if (GetElement(name) == widget) return true;
    return false;
}

void CRebelEntry::Update() {
    const CRebelFaction* faction = GetFaction();
    CButton* button = GetSelectButton();
    if (!faction || !button) return;
    const bool possible = faction->CanAcceptDemands(m_screen.GetPlayerTag(), m_scope);
    // The button is touched only when its state differs from the answer, so an unchanged frame
    // makes no further call.
    if (button->IsEnabled() && !possible)
        button->Disable();
    else if (!button->IsEnabled() && possible)
        button->Enable();
}

void CRebelEntry::OnAccept() {
    const CRebelFaction* faction = GetFaction();
    // The conditions are asked again at the click, as they may have changed since the last Update.
    if (!faction || !faction->CanAcceptDemands(m_screen.GetPlayerTag(), m_scope)) return;
    m_screen.AddUpdateable(std::make_unique<CConfirmAcceptance>(m_screen, m_scope));
}

// With no faction or a widget that is none of the three elements, the tooltip's contents come back
// as they were passed in.
STooltipData& CRebelEntry::GetTooltip(STooltipData& tooltip, const CGuiObject* widget) {
    const CRebelFaction* faction = GetFaction();
    if (!faction || !widget) return tooltip;
    // Every showing evaluates the conditions with the same draws.
    m_scope.Reseed();
    if (widget == GetElement("name"))
        tooltip.header = faction->GetDescription();
    else if (widget == GetElement("select_button"))
        tooltip.header = SelectTooltip(*faction);
    else if (widget == GetElement("info_icon"))
        tooltip.header = InfoTooltip(*faction);
    return tooltip;
}

// The checks run in order and the first that fails gives the text: the date before which the
// player cannot accept again, then whether the type will negotiate, then whether its demands can
// be enforced. If all pass, the text describes the accepted demands.
std::string CRebelEntry::SelectTooltip(const CRebelFaction& faction) {
    const CCountry* player = GetCountry(m_screen.GetPlayerTag());
    const CRebelType* type = faction.GetType();
    if (!player || !type) return std::string();
    if (!player->CanAcceptRebelsAgain())
        return RebelText(__LINE__, "CANT_NEGOTIATE_UNTIL") + "\xA7Y " +
               player->GetNextRebelAcceptanceDate().ToDisplayString() + "\xA7W.";
    // Works on a copy, so setting the player's country does not alter the row's own scope, which
    // OnAccept passes on.
    CEventScope asked(m_scope);
    asked.SetThisScope(nullptr);
    asked.SetCountry(player->GetTag());
    asked.Reseed();
    if (!type->CanNegotiate(asked)) {
        // The check may have used up draws; reseeding lets the text judge the conditions with the
        // same draws as the check.
        asked.Reseed();
        return RebelText(__LINE__, "WONT_NEGOTIATE") + "\n" + type->GetCanNegotiateText(asked);
    }
    asked.Reseed();
    if (!type->CanEnforce(asked)) {
        asked.Reseed();
        return RebelText(__LINE__, "CANT_NEGOTIATE") + "\n" + type->GetCanEnforceText(asked);
    }
    asked.Reseed();
    return type->GetDemandsAcceptedText(asked);
}

std::string CRebelEntry::InfoTooltip(const CRebelFaction& faction) const {
    const CCountryTag player = m_screen.GetPlayerTag();
    const CCountry* country = GetCountry(player);
    std::string text = RebelText(__LINE__, "ARMIES_IN") + " " + (country ? country->GetName() : std::string()) + ":";
    bool armies = false;
    for (const CArmy* army : faction.GetUnits()) {
        const CProvince* at = army ? army->GetLocation() : nullptr;
        if (!at || at->GetOwnerTag() != player) continue;
        const std::string controller = at->GetControllerTag().GetText();
        // In the player's own land an army is listed only where the player or "REB" has control; a
        // province held by a third country is left out.
        if (at->GetControllerTag() != player && controller != "REB") continue;
        text += "\n" + army->GetName() + " (\xA7Y" + IntToString(army->GetSubUnitCount()) + "\xA7W) - \xA7Y" +
                at->GetName() + "\xA7W";
        armies = true;
    }
    std::string occupied;
    for (const int32_t id : faction.GetProvinces()) {
        const CProvince* province = GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
        // Only ownership is asked here, so a province from the faction's list is named whoever
        // controls it.
        if (province && province->GetOwnerTag() == player) occupied += "\n" + ProvinceName(id);
    }
    if (!occupied.empty())
        text += std::string(armies ? "\n" : "") + RebelText(__LINE__, "OCCUPIED_PROVINCES") + ": \xA7Y" + occupied;
    // The country that raised them: the one their armies serve.
    const CCountryTag sponsor = faction.GetFriendTag();
    if (const CCountry* backer = sponsor.IsValid() ? GetCountry(sponsor) : nullptr)
        text += "\n" + RebelText(__LINE__, "SPONSORED_BY") + " @" + sponsor.GetText() + "(\xA7Y" + backer->GetName() +
                "\xA7W)";
    return text;
}

// --- the confirmation -------------------------------------------------------------------------------------

CConfirmAcceptance::CConfirmAcceptance(CKT7Idler& owner, const CEventScope& scope)
    : CKT7Dialog(owner, "DefaultConfirm"), m_scope(scope) {
    m_scope.SetThisScope(nullptr);
    if (const CRebelFaction* faction = FindFaction(m_scope.GetRebelFactionId())) {
        const STextVariantKey variant = GetSettings().GetTextVariantKey();
        TextSubstitutionList title = GetText(MakeSourceLocation(kRebelTextSource, __LINE__), "CONFIRMACCEPTANCETITLE");
        title.AddString("NAME", faction->GetName());
        SetTitle(::FormatText(title, variant));
        TextSubstitutionList text = GetText(MakeSourceLocation(kRebelTextSource, __LINE__), "CONFIRMACCEPTANCETEXT");
        text.AddString("NAME", faction->GetName());
        SetDescription(::FormatText(text, variant));
    }
    CentreOnScreen();
}

void CConfirmAcceptance::OnAgree() {
    // Without a session nothing is posted, but the dialog still closes.
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CExecuteRebelAcceptanceCommand>(m_scope));
    Close();
}

bool CConfirmAcceptance::IsValid() const { return CKT7Dialog::IsValid() && FindFaction(m_scope.GetRebelFactionId()) != nullptr; }
