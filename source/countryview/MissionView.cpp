/*
 * Shows the player's mission and the country decisions in one tab window, and lets the mission be
 * cancelled. Show rebuilds the whole content; Refresh compares what the widgets show with the
 * country's present state, calls Show only on a difference, and sets the cancel button each time
 * it runs. The list is built and its decisions tested through one shared event scope, which holds
 * the player. Cancelling only posts a command to the session, so the tab changes when a later
 * Refresh finds another mission title.
 */
#include "countryview/MissionView.h"

#include <memory>

#include "commands/ControlCommands.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/DecisionEntry.h"
#include "ingame/InGameIdler.h"
#include "map/ProvinceTexts.h"
#include "rules/Defines.h"
#include "script/Decision.h"
#include "session/Session.h"

namespace {

const char* const kMissionTag = "mission_view";
const char* const kMissionWindow = "domestic_mission_window";
const char* const kDecisionsWindow = "domestic_decisions_window";
const char* const kMissionRowType = "country_decision_entry";
const std::string kMissionYellow = "\xA7Y";
// The prestige cancelling a mission costs: a value of the diplomacy list.
constexpr size_t kCancelPrestigeDefine = 12;

// Without a game state this is a default-constructed date, so callers can compare with it without
// a null test.
CKT7Date MissionToday() {
    const CGameState* state = GetGameState();
    return state ? state->GetCurrentDate() : CKT7Date();
}

}  // namespace

CMissionView::CMissionView(CInGameIdler& owner) : CCountryTab(owner), m_cancelGlue(this, &CMissionView::CancelMission) {
    // The player is both the scope's country and its from country. Show sets the pair again, so a
    // changed player tag is picked up there.
    m_scope.SetCountry(owner.GetPlayerTag());
    m_scope.SetFromCountry(owner.GetPlayerTag());
    CFixedWindow* window = CreateTabWindow("domesticpanel_missions", kMissionTag);
    CFixedWindow* mission = window ? window->GetSubWindow(kMissionWindow) : nullptr;
    if (CButton* cancel = mission ? mission->GetButton("cancel_mission") : nullptr) cancel->AddObserver(&m_cancelGlue);
}

CMissionView::~CMissionView() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // Rows are deleted and the glue detached while the window still exists. The glue is a member
    // of this view, so the button must not keep it once the view is gone.
    if (CListboxWidget* list = GetList()) list->DeleteAll();
    CFixedWindow* mission = window->GetSubWindow(kMissionWindow);
    if (CButton* cancel = mission ? mission->GetButton("cancel_mission") : nullptr) cancel->RemoveObserver(&m_cancelGlue);
}

CCountry* CMissionView::Player() const {
    const CCountryTag tag = GetOwner().GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

CListboxWidget* CMissionView::GetList() const {
    CFixedWindow* window = GetWindow();
    CFixedWindow* decisions = window ? window->GetSubWindow(kDecisionsWindow) : nullptr;
    return decisions ? decisions->GetListbox("decisions_listbox") : nullptr;
}

// Show writes this text and Refresh compares the label with it, so both need the same colour
// prefix: against a bare title the label would differ on each Refresh and the tab would be rebuilt
// every time.
std::string CMissionView::MissionTitle(CCountry& country) const { return kMissionYellow + country.GetActiveMission().GetTitle(); }

void CMissionView::Show() {
    CFixedWindow* window = GetWindow();
    CCountry* country = Player();
    if (window) window->BringToTop();
    m_scope.SetCountry(GetOwner().GetPlayerTag());
    m_scope.SetFromCountry(GetOwner().GetPlayerTag());
    if (window && country) {
        CActiveMission& mission = country->GetActiveMission();
        if (CFixedWindow* missionWindow = window->GetSubWindow(kMissionWindow)) {
            if (CInstantTextBox* name = missionWindow->GetInstantTextBox("mission_name"))
                name->SetText(MissionTitle(*country));
            SetTabText(missionWindow, "mission_desc", mission.GetDescription());
            SetTabText(missionWindow, "mission_effect", TrimProvinceText(mission.GetEffectText()));
        }
        if (CListboxWidget* list = GetList()) {
            ++m_builds;
            list->DeleteAll();
            for (const CDecision* decision : OrderPotentialDecisions(
                     GetDecisionManager().GetDecisions(CDecisionManager::COUNTRY_DECISIONS), m_scope))
                list->AddRow(new CDecisionEntry(GetOwner(), list, decision, m_scope, kMissionRowType), false);
        }
        window->SetTag(kMissionTag);
        if (CListboxWidget* list = GetList()) list->Layout();
    }
    CCountryTab::Show();
}

void CMissionView::Refresh() {
    CFixedWindow* window = GetWindow();
    CCountry* country = Player();
    if (!window || !country) return;
    bool stale = false;
    if (CListboxWidget* list = GetList())
        for (CStandardlistboxItem* row : list->GetRows()) {
            const auto* entry = dynamic_cast<const CDecisionEntry*>(row);
            if (!entry || !entry->GetDecision()) continue;
            m_scope.Reseed();
            // Allowed and disabled being equal means the button is out of date: both true is a
            // decision now open behind a disabled button, both false one now closed behind an
            // enabled button. One such row is enough, as Show rebuilds the whole list.
            if (entry->GetDecision()->IsAllowed(m_scope) == entry->IsSelectDisabled()) {
                stale = true;
                break;
            }
        }
    CFixedWindow* missionWindow = window->GetSubWindow(kMissionWindow);
    if (const CInstantTextBox* name = missionWindow ? missionWindow->GetInstantTextBox("mission_name") : nullptr)
        if (name->GetText() != MissionTitle(*country)) stale = true;
    if (CButton* cancel = missionWindow ? missionWindow->GetButton("cancel_mission") : nullptr) {
        // Only a lock end later than today disables the button, so a lock ending today no longer
        // holds. Without a mission it is disabled whatever the date.
        if (country->GetMissionCancelLockEnd() > MissionToday() || !country->GetActiveMission().HasMission())
            cancel->Disable();
        else
            cancel->Enable();
    }
    // Left until the end because Show deletes the rows that the loop above walks.
    if (stale) Show();
}

void CMissionView::CancelMission() {
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CCancelMissionCommand>(GetOwner().GetPlayerTag()));
}

bool CMissionView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    CCountry* country = Player();
    if (!country) return false;
    const std::string& name = widget.GetName();
    if (name == "mission_trigger") {
        record.header = country->GetActiveMission().GetTargetText();
        return true;
    }
    if (name == "cancel_mission") {
        const CKT7Date lockEnd = country->GetMissionCancelLockEnd();
        if (lockEnd > MissionToday()) {
            record.header = ViewText("CANNOT_CANCEL_MISSION_IRO", {{"DATE", lockEnd.ToDisplayString()}});
        } else {
            // The raw value counts thousandths, so dividing by 10 gives a hundredfold figure: a
            // cost of 0.05 has raw 50 and shows as 5.0.
            const CFixedPoint cost = GetDefines()->GetDiplomacyValue(kCancelPrestigeDefine);
            record.header = ViewText("CANCEL_MISSION_IRO",
                                     {{"PRESTIGE", ViewDecimal(static_cast<float>(cost.GetRaw()) / 10.0f, 1)}});
        }
        return true;
    }
    // For other widget names the first decision row that holds the widget answers; if none does,
    // the record goes back empty with false.
    if (CListboxWidget* list = GetList())
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* entry = dynamic_cast<CDecisionEntry*>(row); entry && entry->HasWidget(&widget)) {
                record = entry->GetTooltip(&widget);
                return true;
            }
    return false;
}
