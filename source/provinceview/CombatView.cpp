/*
 * Draws one battle, on land or at sea, in a window with an attacker and a defender side, and plays
 * its sounds. The constructor builds the counters and modifier boxes, tags the window, fills it
 * and starts the background loop; the destructor undoes this. Update is the regular step: it
 * rebuilds the ship lists when the ship counts change, hides the window once a side has no units
 * left, and otherwise refreshes the widgets and may play a sound. The battle is held weakly, so
 * methods lock it first and cope with it being gone. Ship rows likewise resolve their ship on each
 * use.
 */
#include "provinceview/CombatView.h"

#include <cmath>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "graphics/Color.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Terrain.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "provinceview/MilitaryViewParts.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

using militaryview::Localise;
using militaryview::SetFrame;
using militaryview::SetLabel;

namespace {

// These two names also identify the looping background sounds, which are started and ended by the
// same strings.
const char* const kLandBackground = "battle_background";
const char* const kNavalBackground = "battle_background_naval";
// Runs parallel to kModifierBoxes: the same index picks the box, its icon frame and its detail
// text, so a change of order has to be made in both arrays.
const char* const kModifierDetails[5] = {"COMBAT_DICE", "COMBAT_SHOCK", "COMBAT_FIRE", "COMBAT_TERRAIN",
                                         "COMBAT_CROSSING"};

// Falls back on the widget's own name when it has no type, so tooltip code can compare names
// without a null test.
const std::string& TypeNameOf(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}

// Counts regiments or ships over all units of the side, skipping null entries. Update takes a
// total of 0 as the end of the fight.
int32_t SubUnitsOf(const CCombatant& side) {
    int32_t count = 0;
    for (const CUnit* unit : side.GetUnits().GetUnits())
        if (unit) count += unit->GetSubUnitCount();
    return count;
}

const CCountry* CountryOf(const CCountryTag& tag) {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

// The leader in command of the side, when it commands a unit.
const CLeader* CommanderOf(const CCombatant& side) {
    const CLeader* leader = side.GetLeader();
    // Callers depend on the unit test: RefreshSide reads the owner through leader->GetUnit()
    // without checking it again.
    return leader && leader->GetUnit() ? leader : nullptr;
}

std::string TextWith(const char* key, std::initializer_list<std::pair<const char*, std::string>> values) {
    TextSubstitutionList text = GetText(MakeSourceLocation("militaryviews", 0), key);
    for (const auto& [name, value] : values) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

// ---------------------------------------------------------------------------
// The ship rows

CNavyOption::CNavyOption(const CSubUnit& ship, CGui* gui)
    : CStandardlistboxItem(gui, nullptr, "ship_unit"), m_ship(ship), m_name(ship.GetName()) {
    CFixedWindow* window = GetWindow();
    SetLabel(window, "ship_name", ship.GetName());
    SetLabel(window, "ship_str", ship.GetStrengthText());
    // The icon's frames count from one while categories count from zero, hence the added one.
    SetFrame(window, "navy_icon", ship.GetType()->GetCategory() + 1);
    SetTag("navy_option");
}

void CNavyOption::Refresh() {
    // The ship may have gone since the row was made; the row then keeps its last strength text
    // until the lists are rebuilt.
    if (const CSubUnit* ship = m_ship.Resolve()) SetLabel(GetWindow(), "ship_str", ship->GetStrengthText());
}

bool CNavyOption::OwnsWidget(const CGuiObject* widget) const {
    const CFixedWindow* window = GetWindow();
    // The null test on the widget matters: a missing name or icon is a null pointer too, and would
    // otherwise compare equal to it.
    if (!window || !widget) return false;
    const CGuiObject* name = window->GetInstantTextBox("ship_name");
    if (!name) name = window->GetTextLabel("ship_name");
    return widget == name || widget == window->GetIcon("navy_icon");
}

void CNavyOption::GetTooltip(STooltipData& out) const {
    out = STooltipData();
    const CSubUnit* ship = m_ship.Resolve();
    if (!ship) return;
    const CSubUnit* target = ship->GetTarget();
    // A ship without a target shows three dashes after the arrow.
    out.header = ship->GetName() + "\n==> " + (target ? target->GetName() : std::string("---"));
    out.text = TextWith("NAVY_COMBAT_TOOLTIP", {{"TYPE", ship->GetType()->GetName()}, {"STR", ship->GetStrengthText()}});
}

// ---------------------------------------------------------------------------
// The battle window

CCombatView::CCombatView(CInGameIdler& screen, const std::shared_ptr<CCombat>& battle)
    : m_screen(screen), m_gui(screen.GetGui()), m_battle(battle), m_closeGlue(this, &CCombatView::OnClose) {
    // Kept as a member because the kind is still needed when the battle can no longer be locked,
    // for instance in Open and ShowWindow.
    m_naval = battle && battle->GetKind() == COMBAT_NAVAL;
    if (m_gui.GetType("combat")) m_window = m_gui.CreateWindow("combat", nullptr);
    if (battle && m_window) {
        if (!m_naval && battle->GetTerrain()) {
            const std::string sprite = "GFX_combatterrain_" + battle->GetTerrain()->GetName();
            for (const char* name : {"combat_terrain1", "combat_terrain2"})
                if (CIcon* icon = m_window->GetIcon(name)) icon->SetSpriteType(sprite);
        }
        // The order here matters. The sides get their parts before the window is tagged, so that
        // the tag reaches them, and Refresh comes after the tagging because it gives each land
        // counter a regiment tag of its own, which the window's tag would overwrite.
        SetupSide(GetSide(true), true, !m_naval);
        SetupSide(GetSide(false), false, !m_naval);
        // The counters and boxes were made here: the window's tag reaches them.
        m_window->SetTag("combat_view");
        if (CButton* close = m_window->GetButton("closebutton")) close->AddObserver(&m_closeGlue);
        Refresh();
        if (m_naval) RebuildShipLists();
        ShowWindow();
        SetLabel(m_window, "label_battlename", battle->GetName());
    }
    CInGameView::Open();
    m_soundRandom.Seed(battlesounds::SeedFromClock(screen.GetClock()));
    if (battle) battlesounds::StartLoop(BackgroundName());
}

CCombatView::~CCombatView() {
    // Both loops are ended whatever the battle's kind, and before the window test, so the sound
    // stops even when the window has already gone.
    battlesounds::EndLoop(kNavalBackground);
    battlesounds::EndLoop(kLandBackground);
    // The screen's windows may have gone before the view.
    if (!m_window || !m_gui.Contains(m_window)) return;
    for (bool attacker : {true, false})
        if (CFixedWindow* side = GetSide(attacker))
            for (const char* name : kModifierBoxes)
                if (CFixedWindow* box = side->GetSubWindow(name)) box->Hide();
    // The glue is a member of this view, so it is taken off the button while both still exist,
    // before the window is destroyed.
    if (CButton* close = m_window->GetButton("closebutton")) close->RemoveObserver(&m_closeGlue);
    m_window->Destroy();
}

const char* CCombatView::BackgroundName() const { return m_naval ? kNavalBackground : kLandBackground; }

CFixedWindow* CCombatView::GetSide(bool attacker) const {
    return m_window ? m_window->GetSubWindow(attacker ? "attacker" : "defender") : nullptr;
}

// The attacker's ships are in the left list and the defender's in the right. The result is null
// when the window lacks the naval part, so callers test it.
CListboxWidget* CCombatView::GetShipList(bool attacker) const {
    CFixedWindow* naval = m_window ? m_window->GetSubWindow("naval") : nullptr;
    return naval ? naval->GetListbox(attacker ? "left_side" : "right_side") : nullptr;
}

// Expects a window: the constructor and Open test m_window before calling. Showing it makes every
// part visible, so the parts that do not belong to this battle are hidden afterwards.
void CCombatView::ShowWindow() {
    m_window->Show();
    Refresh();
    // Showing the window showed all of it: the other kind's parts go again.
    const auto show = [this](const char* name, bool shown) {
        if (CIcon* icon = m_window->GetIcon(name)) shown ? icon->Show() : icon->Hide();
    };
    show("combat_bg", !m_naval);
    show("combat_terrain1", !m_naval);
    show("combat_terrain2", !m_naval);
    show("combat_naval_bg", m_naval);
    if (CFixedWindow* naval = m_window->GetSubWindow("naval"); naval && !m_naval) naval->Hide();
    for (bool attacker : {true, false}) {
        CFixedWindow* side = GetSide(attacker);
        if (!side) continue;
        // The modifier boxes and the fourth row as the battle has them.
        for (const char* name : kModifierBoxes)
            if (CFixedWindow* box = side->GetSubWindow(name)) box->Hide();
    }
    // Runs again because the loop above hid all modifier boxes; for a land battle this brings back
    // the ones in force. A naval battle returns from RefreshSide earlier, so its boxes stay
    // hidden.
    Refresh();
}

void CCombatView::Open() {
    CInGameView::Open();
    // m_stopped keeps a battle that Update has ended from appearing again when the view is
    // reopened.
    if (m_window && m_gui.Contains(m_window) && !m_window->IsVisible() && !m_stopped) ShowWindow();
}

void CCombatView::Close() {
    CInGameView::Close();
    if (m_window && m_gui.Contains(m_window)) m_window->Hide();
}

void CCombatView::GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    militaryview::GetWindowPlace(m_gui, m_window, x, y, width, height);
}

void CCombatView::SetupSide(CFixedWindow* side, bool attacker, bool land) {
    if (!side) return;
    if (land) {
        // Counters are placed from template positions: column i sits at start.x + i * step.x, and
        // the back line lies step.y away from the front. With a start of 10 and a step of 20,
        // column 3 is at 70. The defender has its own templates and so can run the other way.
        const SGuiPoint start = m_gui.GetTemplatePosition(attacker ? "counter_start" : "counter_start2");
        const SGuiPoint step = m_gui.GetTemplatePosition(attacker ? "counter_offset" : "counter_offset2");
        int32_t x = start.x;
        for (int32_t i = 0; i < kCounters; ++i) {
            const int32_t rows[2] = {start.y, start.y + step.y};
            const char* lines[2] = {"front_", "back_"};
            for (int32_t line = 0; line < 2; ++line) {
                CIcon* counter = m_gui.CreateIcon("counter", nullptr);
                if (!counter) continue;
                counter->Show();
                counter->SetPosition(PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(rows[line])}));
                // RefreshCounters finds the counters again by these names, such as front_0 and
                // back_0, so both places must build them alike.
                side->AddChild(lines[line] + std::to_string(i), counter);
            }
            x += step.x;
        }
    }
    // The boxes are made once for either kind of battle and later only shown, moved or hidden.
    // Frame k + 1 gives each its own icon.
    for (int32_t k = 0; k < 5; ++k) {
        CFixedWindow* box = m_gui.CreateWindow("combat_modifier", nullptr);
        if (!box) continue;
        side->AddChildWindow(kModifierBoxes[k], box);
        SetFrame(box, "modifier_icon", k + 1);
    }
}

void CCombatView::Refresh() {
    const std::shared_ptr<CCombat> battle = m_battle.lock();
    if (!battle || !m_window) return;
    // The icon is visible on days below 5, so it disappears when day 5 is reached. Its tooltip
    // uses the text MAY_NOT_RETREAT.
    if (CIcon* retreat = m_window->GetIcon("combat_may_retreat")) battle->GetDay() < 5 ? retreat->Show() : retreat->Hide();
    SetLabel(m_window, "phase_name", battle->GetPhaseName());
    RefreshSide(*battle, battle->GetAttacker(), GetSide(true));
    RefreshSide(*battle, battle->GetDefender(), GetSide(false));
    // Rows are updated in place here; adding and removing them is left to RebuildShipLists.
    if (m_naval)
        for (bool attacker : {true, false})
            if (CListboxWidget* list = GetShipList(attacker))
                for (CStandardlistboxItem* row : list->GetRows())
                    if (auto* ship = dynamic_cast<CNavyOption*>(row)) ship->Refresh();
}

// Finds the highest morale value, land or naval by the battle's kind, among the countries of both
// sides, and never less than 1.0. Both sides' bars are thereby scaled alike, and the division in
// RefreshSide cannot meet zero.
float CCombatView::GetReferenceMorale(const CCombat& battle) const {
    float reference = 1.0f;
    for (const CCombatant* side : {&battle.GetAttacker(), &battle.GetDefender()})
        for (const CCountryTag& tag : side->GetCountries()) {
            const CCountry* country = CountryOf(tag);
            if (!country) continue;
            const int32_t value = (m_naval ? country->GetNavalMorale() : country->GetLandMorale()).GetRaw();
            // The float is brought back to thousandths for the comparison, and the added half
            // thousandth makes the floor round to the nearest: a reference of 1.0 gives 1000.5 and
            // then 1000, so only a value of 1001 or more replaces it.
            if (value > static_cast<int32_t>(std::floor((reference + 0.0005f) * 1000.0f)))
                reference = static_cast<float>(value) / 1000.0f;
        }
    return reference;
}

void CCombatView::RefreshSide(const CCombat& battle, const CCombatant& side, CFixedWindow* window) {
    if (!window) return;
    int32_t shield = 0;
    // The shield comes from the owner of the leader's unit, or else from the first country on the
    // side, or from a default tag when the side has no countries.
    if (const CLeader* leader = CommanderOf(side)) {
        SetFrame(window, "leader_icon", leader->GetType() + 1);
        SetLabel(window, "leader_name", leader->GetName());
        shield = leader->GetUnit()->GetOwner().GetIndex();
    } else if (!side.GetCountries().empty()) {
        SetLabel(window, "leader_name", Localise("NO_COMMANDER"));
        shield = side.GetCountries().front().GetIndex();
    } else {
        shield = CCountryTag().GetIndex();
    }
    militaryview::SetShield(window, "shield", shield);
    SetLabel(window, "morale_label", Localise("MORALE"));
    float reference = GetReferenceMorale(battle);
    const float morale = static_cast<float>(side.GetMorale().GetRaw()) / 1000.0f;
    // A side above every country's value raises its own reference, which keeps the bar's frame
    // from passing 100. Morale 1.5 against a reference of 3.0 gives frame 50.
    if (morale > reference) reference = morale;
    SetFrame(window, "morale", static_cast<int32_t>(morale * 100.0f / reference));
    const CUnitList& units = side.GetUnits();
    const auto row = [window](int32_t n, int32_t frame, const std::string& value) {
        SetFrame(window, "unit_type_" + std::to_string(n), frame);
        SetLabel(window, "unit_type_" + std::to_string(n) + "_value", value);
    };
    CIcon* fourth = window->GetIcon("unit_type_4");
    CGuiObject* fourthValue = window->GetTextLabel("unit_type_4_value");
    if (!fourthValue) fourthValue = window->GetInstantTextBox("unit_type_4_value");
    if (m_naval) {
        // Four consecutive ship categories starting at UNIT_BIG_SHIP fill the rows: row 1 counts
        // UNIT_BIG_SHIP itself and uses the frame one above it. Inserting another category among
        // them would shift the rows.
        for (int32_t n = 1; n <= 4; ++n)
            row(n, UNIT_BIG_SHIP + n, IntToString(units.CountSubUnits(UNIT_BIG_SHIP + n - 1)));
        if (fourth) fourth->Show();
        if (fourthValue) fourthValue->Show();
        // Naval battles stop here: they have no counters, and their modifier boxes stay hidden.
        return;
    }
    // Land rows run cavalry, infantry, artillery and count men rather than regiments. The fourth
    // row has no use on land and is hidden below.
    row(1, UNIT_CAVALRY + 1, FormatMenCount(units.GetTotal(UNIT_CAVALRY)));
    row(2, UNIT_INFANTRY + 1, FormatMenCount(units.GetTotal(UNIT_INFANTRY)));
    row(3, UNIT_ARTILLERY + 1, FormatMenCount(units.GetTotal(UNIT_ARTILLERY)));
    if (fourth) fourth->Hide();
    if (fourthValue) fourthValue->Hide();
    RefreshCounters(side, window);
    RefreshModifiers(side, window);
}

void CCombatView::RefreshCounters(const CCombatant& side, CFixedWindow* window) {
    for (int32_t i = 0; i < kCounters; ++i)
        for (bool front : {true, false}) {
            auto* counter = dynamic_cast<CIcon*>(window->GetChild((front ? "front_" : "back_") + std::to_string(i)));
            if (!counter) continue;
            const CSubUnit* regiment = front ? side.GetFrontSlot(i) : side.GetBackSlot(i);
            if (!regiment) {
                // An empty slot stays as a faint white marker, and its zero tag replaces that of a
                // regiment which stood there before.
                counter->SetColor(CColor(1.0f, 1.0f, 1.0f, 0.2f));
                counter->SetTag("regiment.0.0");
                continue;
            }
            const CCountry* owner = regiment->GetUnit() ? CountryOf(regiment->GetUnit()->GetOwner()) : nullptr;
            CColor colour = owner ? owner->GetColor() : CColor();
            // Opacity runs from 0.2 to 1.0 with strength, so a weak regiment can still be seen:
            // strength 0.5 gives 0.5 * 0.8 + 0.2 = 0.6.
            colour.SetAlpha(static_cast<float>(regiment->GetStrength().GetRaw()) / 1000.0f * 0.8f + 0.2f);
            counter->SetColor(colour);
            counter->SetLayer(regiment->GetType()->GetCategory() + 1);
            // The tag carries both parts of the regiment's id, so type 4 and number 17 give
            // regiment.4.17.
            const CId& id = regiment->GetId();
            counter->SetTag("regiment." + UIntToString(static_cast<uint32_t>(id.GetType())) + "." +
                            UIntToString(static_cast<uint32_t>(id.GetNumber())));
        }
}

void CCombatView::RefreshModifiers(const CCombatant& side, CFixedWindow* window) {
    // All boxes are hidden first, so a modifier that has ended does not leave its box behind.
    for (const char* name : kModifierBoxes)
        if (CFixedWindow* box = window->GetSubWindow(name)) box->Hide();
    const SGuiPoint start = m_gui.GetTemplatePosition("modifier_start");
    const SGuiPoint step = m_gui.GetTemplatePosition("modifier_offset");
    int32_t x = start.x;
    for (const SCombatModifier& modifier : side.GetModifiers()) {
        CFixedWindow* box = nullptr;
        for (const char* name : kModifierBoxes)
            if (modifier.name == name) box = window->GetSubWindow(name);
        // A modifier without a matching box takes no room, because x moves on only after a box has
        // been placed. The visible boxes therefore close up from the start position.
        if (!box) continue;
        SetLabel(box, "modifier_value", IntToString(modifier.value));
        box->SetPositionXY(x, start.y);
        box->Show();
        x += step.x;
    }
}

void CCombatView::RebuildShipLists() {
    const std::shared_ptr<CCombat> battle = m_battle.lock();
    for (bool attacker : {true, false}) {
        CListboxWidget* list = GetShipList(attacker);
        if (list) list->DeleteAll();
        // The counts are kept even when a list widget is missing. Update compares against them,
        // and would otherwise ask for a rebuild on every call.
        int32_t& count = attacker ? m_attackerShipCount : m_defenderShipCount;
        count = 0;
        if (!battle) continue;
        for (const CUnit* unit : (attacker ? battle->GetAttacker() : battle->GetDefender()).GetUnits().GetUnits()) {
            if (!unit) continue;
            count += unit->GetSubUnitCount();
            if (!list) continue;
            for (const CSubUnit* ship : unit->GetSubUnits())
                if (ship) list->AddRow(new CNavyOption(*ship, &m_gui), false);
        }
        // The layout is done once, after the last row has been added.
        if (list) list->Layout();
    }
}

void CCombatView::PlayRandomSound(const CCombat& battle) {
    // Only one of these sounds plays at a time: no new draw is made while the last one can still
    // be heard.
    if (battlesounds::IsSounding(m_lastBattleSound)) return;
    // The draw gives 1 to 50, and only 1 to 5 play, so about one call in ten makes a sound. The
    // same number then picks the variant, so a draw of 3 plays the third of its kind.
    const int64_t n = battlesounds::DrawMagnitude(m_soundRandom) % 50 + 1;
    if (n > 5) return;
    const char* kind = m_naval ? "cannon_" : battle.GetPhase() == 1 ? "swordhit_" : "musket_";
    m_lastBattleSound = battlesounds::PlayEvent(kind, n);
}

bool CCombatView::Update() {
    // A battle that has gone counts as 0 units on both sides and leaves by the early return below.
    // That is why the battle can be dereferenced further down without another test.
    const std::shared_ptr<CCombat> battle = m_battle.lock();
    const int32_t attackers = battle ? SubUnitsOf(battle->GetAttacker()) : 0;
    const int32_t defenders = battle ? SubUnitsOf(battle->GetDefender()) : 0;
    if (battle && m_naval && (attackers != m_attackerShipCount || defenders != m_defenderShipCount)) RebuildShipLists();
    // Nothing left to fight on a side (or the battle over): hidden, and
    // silent, until the screen lets the window go.
    if (attackers == 0 || defenders == 0) {
        m_stopped = true;
        if (m_window && m_gui.Contains(m_window) && m_window->IsVisible()) m_window->Hide();
        return false;
    }
    // Cleared again when both sides have units, which lets Open show the window. Nothing here
    // shows a window that was hidden earlier.
    m_stopped = false;
    Refresh();
    PlayRandomSound(*battle);
    return true;
}

// Only notes the request; the window is neither hidden nor destroyed from within its own button's
// callback.
void CCombatView::OnClose() { m_closeRequested = true; }

// Returns true even when the record comes back empty, as for a widget without a tooltip.
bool CCombatView::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    GetTooltip(record, &widget);
    return true;
}

void CCombatView::GetTooltip(STooltipData& out, const CGuiObject* widget) const {
    out = STooltipData();
    const std::shared_ptr<CCombat> battle = m_battle.lock();
    // With a null widget excluded here, the pointer comparisons below cannot match a leader icon
    // or name that the window lacks.
    if (!battle || !widget) return;
    const auto isLeaderWidget = [widget](const CFixedWindow* side) {
        if (!side) return false;
        const CGuiObject* name = side->GetTextLabel("leader_name");
        if (!name) name = side->GetInstantTextBox("leader_name");
        return widget == side->GetIcon("leader_icon") || widget == name;
    };
    if (isLeaderWidget(GetSide(true)))
        if (const CLeader* leader = CommanderOf(battle->GetAttacker())) {
            out = leader->GetTooltip();
            return;
        }
    const std::string& type = TypeNameOf(*widget);
    if (type == "combat_may_retreat") {
        out.header = Localise("MAY_NOT_RETREAT");
        return;
    }
    if (isLeaderWidget(GetSide(false))) {
        if (const CLeader* leader = CommanderOf(battle->GetDefender())) out = leader->GetTooltip();
        return;
    }
    if (type == "navy_icon" || type == "ship_name") {
        // All ship rows share these type names, so the rows are asked in turn which of them owns
        // this very widget.
        for (bool attacker : {true, false})
            if (CListboxWidget* list = GetShipList(attacker))
                for (CStandardlistboxItem* row : list->GetRows())
                    if (auto* ship = dynamic_cast<CNavyOption*>(row); ship && ship->OwnsWidget(widget)) {
                        ship->GetTooltip(out);
                        return;
                    }
        return;
    }
    if (type != "modifier_icon") return;
    for (bool attacker : {true, false}) {
        CFixedWindow* side = GetSide(attacker);
        for (int32_t k = 0; side && k < 5; ++k) {
            CFixedWindow* box = side->GetSubWindow(kModifierBoxes[k]);
            // The five icons have the same type name as well, so the pointer tells them apart. Its
            // index k then gives the modifier's name and its detail text.
            if (!box || box->GetIcon("modifier_icon") != widget) continue;
            const CCombatant& owner = attacker ? battle->GetAttacker() : battle->GetDefender();
            for (const SCombatModifier& modifier : owner.GetModifiers())
                if (modifier.name == kModifierBoxes[k]) {
                    out.header = Localise(modifier.name) + " " + IntToString(modifier.value);
                    out.text = Localise(kModifierDetails[k]);
                    return;
                }
            // The box was found but its modifier is no longer in force, so the tooltip stays empty
            // and the search ends.
            return;
        }
    }
}
