/*
 * Keeps one siege's window in step with the siege and turns its two buttons into an order or a
 * request to close. The constructor makes and fills the window; from then on Update drives it: it
 * asks HeldSiege whether the siege still stands, sets the assault button, picks the town frame,
 * plays the sounds and calls Fill for the rest. OnAssault posts a command and changes nothing in
 * the siege itself; OnClose sets a flag that makes the next Update return false.
 */
#include "provinceview/SiegeView.h"

#include "commands/UnitCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/PictureButton.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "provinceview/MilitaryViewParts.h"
#include "rules/UnitType.h"
#include "session/Session.h"

using militaryview::Localise;
using militaryview::SetFrame;
using militaryview::SetLabel;

namespace {

const char* const kBackground = "battle_background";

// Raw values count thousandths: a raw 3500 becomes 3.5. A tag without a country gives 0, which can
// never raise the scale in Fill.
float LandMoraleOf(const CCountryTag& tag) {
    const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    return country ? static_cast<float>(country->GetLandMorale().GetRaw()) / 1000.0f : 0.0f;
}

// The share of the scale in percent, truncated; a scale of nothing gives 0.
int32_t MoraleFrame(float morale, float scale) {
    // Written as a negation so that a NaN scale ends here too. Otherwise 2.5 on a scale of 4.0
    // gives 62.
    if (!(scale > 0.0f)) return 0;
    return static_cast<int32_t>(morale * 100.0f / scale);
}

}  // namespace

CSiegeView::CSiegeView(CInGameIdler& screen, const std::shared_ptr<CCombat>& siege)
    : m_screen(screen),
      m_gui(screen.GetGui()),
      m_assaultGlue(this, &CSiegeView::OnAssault),
      m_closeGlue(this, &CSiegeView::OnClose) {
    m_siege = siege;
    const auto* held = dynamic_cast<const CSiegeCombat*>(siege.get());
    // A combat that is no siege, or a null one, leaves the province null. HeldSiege then returns
    // null and the first Update ends the view.
    m_province = held ? held->GetLocation() : nullptr;
    if (m_gui.GetType("siege")) m_window = m_gui.CreateWindow("siege", nullptr);
    if (held) SetLabel(m_window, "label_siegename", held->GetName());
    if (m_window) m_window->Show();
    CInGameView::Open();
    if (held) Fill(*held);
    m_closeRequested = false;
    m_random.Seed(battlesounds::SeedFromClock(screen.GetClock()));
    // The buttons are given the addresses of glue members of this view, so the destructor has to
    // take them off again.
    if (CButton* button = m_window ? m_window->GetButton("assault_button") : nullptr) button->AddObserver(&m_assaultGlue);
    if (CButton* button = m_window ? m_window->GetButton("closebutton") : nullptr) button->AddObserver(&m_closeGlue);
}

CSiegeView::~CSiegeView() {
    // Ended before the window is looked at, so the loop stops even when the window has already
    // gone.
    battlesounds::EndLoop(kBackground);
    // The screen's windows may have gone before the view.
    if (m_window && m_gui.Contains(m_window)) {
        if (CButton* button = m_window->GetButton("assault_button")) button->RemoveObserver(&m_assaultGlue);
        if (CButton* button = m_window->GetButton("closebutton")) button->RemoveObserver(&m_closeGlue);
        m_window->Destroy();
    }
}

void CSiegeView::Open() {
    CInGameView::Open();
    // A window already visible is left alone; the next Update fills it anyway.
    if (!m_window || !m_gui.Contains(m_window) || m_window->IsVisible()) return;
    m_window->Show();
    // Showing the window showed the assault and breach marks too.
    if (const std::shared_ptr<CCombat> held = HeldSiege()) Fill(static_cast<const CSiegeCombat&>(*held));
}

void CSiegeView::Close() {
    CInGameView::Close();
    if (m_window && m_gui.Contains(m_window)) m_window->Hide();
}

void CSiegeView::GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    militaryview::GetWindowPlace(m_gui, m_window, x, y, width, height);
}

std::shared_ptr<CCombat> CSiegeView::HeldSiege() const {
    std::shared_ptr<CCombat> siege = m_siege.lock();
    // Compared by identity, so a new siege of the same province does not pass for this one. The
    // province is set only when the constructor's cast succeeded, so whatever is returned here is
    // a CSiegeCombat and the callers may cast it statically.
    if (!siege || !m_province || m_province->GetSiege() != siege.get()) return nullptr;
    return siege;
}

// The locked pointer ends with this statement, so the result does not keep the siege alive; unlike
// HeldSiege, the province is not asked.
CSiegeCombat* CSiegeView::GetSiege() const { return static_cast<CSiegeCombat*>(m_siege.lock().get()); }

void CSiegeView::Fill(const CSiegeCombat& siege) {
    if (!m_window || !m_province) return;
    const CCombatant& attacker = siege.GetAttacker();
    const std::vector<CCountryTag>& countries = attacker.GetCountries();
    const CCountryTag controller = m_province->GetControllerTag();
    // The first country stands for the whole attacking side, here and in CanAssault; with no
    // country the shield gets index 0.
    militaryview::SetShield(m_window, "attacker_shield", countries.empty() ? 0 : countries.front().GetIndex());
    militaryview::SetShield(m_window, "defender_shield", controller.GetIndex());
    const std::vector<CUnit*>& units = attacker.GetUnits().GetUnits();
    if (!units.empty() && units.front())
        SetLabel(m_window, "attacker_attrition_value", FixedPointToString(units.front()->GetAttrition()) + "%");
    SetLabel(m_window, "wall_size", IntToString(m_province->GetFortLevel()));
    const std::string morale = Localise("MORALE");
    SetLabel(m_window, "attacker_morale_text", morale);
    SetLabel(m_window, "defender_morale_text", morale);
    // One scale for both bars: the best land morale of everyone taking
    // part, or the besiegers' own when that is higher still.
    float scale = LandMoraleOf(controller);
    for (const CCountryTag& tag : countries) {
        const float land = LandMoraleOf(tag);
        if (land > scale) scale = land;
    }
    // With land morales of 3.0 and 4.0 and besiegers at 2.0 the scale stays 4.0: the attacker's
    // bar gets frame 50, and a garrison at 3.0 gets 75.
    const float attackerMorale = static_cast<float>(attacker.GetMorale().GetRaw()) / 1000.0f;
    if (attackerMorale > scale) scale = attackerMorale;
    SetFrame(m_window, "attacker_morale", MoraleFrame(attackerMorale, scale));
    SetFrame(m_window, "defender_morale",
             MoraleFrame(static_cast<float>(siege.GetGarrisonMorale().GetRaw()) / 1000.0f, scale));
    // The widget numbers do not follow the order of the kinds: slot 2 is the infantry, slot 1 the
    // cavalry, slot 3 the artillery. The frames here and the counts below must keep the same
    // pairing.
    SetFrame(m_window, "unit_type_2", 1);
    SetFrame(m_window, "unit_type_1", 2);
    SetFrame(m_window, "unit_type_3", 3);
    const CUnitList& list = attacker.GetUnits();
    SetLabel(m_window, "attacker_unit2_value", FormatMenCount(list.GetTotal(UNIT_INFANTRY)));
    SetLabel(m_window, "attacker_unit1_value", FormatMenCount(list.GetTotal(UNIT_CAVALRY)));
    SetLabel(m_window, "attacker_unit3_value", FormatMenCount(list.GetTotal(UNIT_ARTILLERY)));
    SetLabel(m_window, "garrison_value", FormatMenCount(static_cast<int64_t>(siege.GetGarrisonMen())));
    if (CIcon* icon = m_window->GetIcon("has_assault")) siege.IsAssault() ? icon->Show() : icon->Hide();
    if (CIcon* icon = m_window->GetIcon("has_breach")) siege.IsBreached() ? icon->Show() : icon->Hide();
    SetLabel(m_window, "defender_status", siege.GetStatus());
}

bool CSiegeView::CanAssault(const CSiegeCombat& siege) const {
    const CCombatant& attacker = siege.GetAttacker();
    if (siege.IsAssault()) return false;
    // Only foot storms walls.
    if (attacker.GetUnits().GetTotal(UNIT_INFANTRY) < CFixedPoint(10)) return false;
    const CCountryTag player = m_screen.GetPlayerTag();
    if (m_province && m_province->GetControllerTag() == player) return false;
    const std::vector<CCountryTag>& countries = attacker.GetCountries();
    // The player must lead the siege, not merely take part in it. The empty test has to come
    // first, as front needs an element.
    if (countries.empty() || !(countries.front() == player)) return false;
    return attacker.GetMorale() >= CFixedPoint(500);
}

void CSiegeView::PlaySounds(const CSiegeCombat& siege) {
    if (siege.IsAssault()) {
        battlesounds::StartLoop(kBackground);
        // During an assault one battle sound at a time: nothing is drawn until the last one has
        // ended.
        if (battlesounds::IsSounding(m_lastBattleSound)) return;
        // Draws 1 to 50: below 15 a cannon, below 35 a sword, below 50 a musket, and 50 itself
        // stays silent. A draw of 23 plays "swordhit_" with 23 % 6 = 5.
        const int64_t r = battlesounds::DrawMagnitude(m_random) % 50 + 1;
        if (r < 15)
            m_lastBattleSound = battlesounds::PlayEvent("cannon_", r % 2);
        else if (r < 35)
            m_lastBattleSound = battlesounds::PlayEvent("swordhit_", r % 6);
        else if (r < 50)
            m_lastBattleSound = battlesounds::PlayEvent("musket_", r % 6);
        return;
    }
    // Between assaults the guns now and then, whatever else sounds.
    const int64_t r = battlesounds::DrawMagnitude(m_random) % 50 + 1;
    if (r < 5) m_lastBattleSound = battlesounds::PlayEvent("cannon_", r % 2);
    battlesounds::EndLoop(kBackground);
}

bool CSiegeView::Update() {
    const std::shared_ptr<CCombat> held = HeldSiege();
    if (!held) return false;
    const auto& siege = static_cast<const CSiegeCombat&>(*held);
    // Tested before the rest, so the view ends as soon as no country is left on the attacking
    // side.
    if (siege.GetAttacker().GetCountries().empty()) return false;
    if (m_closeRequested) return false;
    if (CButton* button = m_window ? m_window->GetButton("assault_button") : nullptr)
        CanAssault(siege) ? button->Enable() : button->Disable();
    // The town frame runs one ahead of the result and stops at 8: a result of 3 shows frame 4, a
    // result of 9 shows frame 8.
    const int32_t progress = siege.GetResult() + 1;
    SetFrame(m_window, "siege_town", progress < 8 ? progress : 8);
    PlaySounds(siege);
    Fill(siege);
    return true;
}

void CSiegeView::OnAssault() {
    const std::shared_ptr<CCombat> held = HeldSiege();
    if (!held) return;
    // The last besieger may have fallen this very frame: no order then.
    const std::vector<CUnit*>& units = held->GetAttacker().GetUnits().GetUnits();
    if (units.empty() || !units.front()) return;
    if (CSession* session = m_screen.GetSession()) session->PostCommand(std::make_unique<CAssaultCommand>(*units.front()));
    // Started with the click, ahead of the order's execution. PlaySounds ends the loop again on
    // any pass where the siege reports no assault.
    battlesounds::StartLoop(kBackground);
}

void CSiegeView::OnClose() { m_closeRequested = true; }
