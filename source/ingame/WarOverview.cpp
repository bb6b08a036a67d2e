/*
 * Fills and shows the window that compares the two sides of one of the player's wars. Show finds
 * the war through the player's relation to a given country, works out which side the player is on,
 * then places the score marker and fills the country rows, force totals and land battles from that
 * point of view. The window is built on demand by MakeWindow and destroyed by Close, so m_window
 * may be null between uses. Clicks on the shields in the rows come back through OnShieldClicked,
 * which moves the view to that country's capital.
 */
#include "ingame/WarOverview.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/BattleResult.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/War.h"
#include "rules/RulesObjects.h"
#include "rules/UnitType.h"

namespace {

constexpr const char* kWarTextSource = "waroverview";
constexpr int32_t kMarkerY = 390;

// Infantry, cavalry, artillery, light ships, big ships, galleys, transports:
// the order of the totals' texts.
constexpr std::array<int32_t, 7> kTotalCategories = {UNIT_INFANTRY,   UNIT_CAVALRY, UNIT_ARTILLERY, UNIT_LIGHT_SHIP,
                                                     UNIT_BIG_SHIP,   UNIT_GALLEY,  UNIT_TRANSPORT};
// Runs parallel to kTotalCategories: entry i names category i, and with "our" or "enemy" in front
// it gives the label, as in "ourinf" or "enemytrans". Both arrays must change together.
constexpr std::array<const char*, 7> kTotalNames = {"inf", "cav", "art", "small", "big", "gal", "trans"};

using STotals = std::array<int32_t, 7>;

void SetLabel(CFixedWindow* window, const char* name, const std::string& text) {
    if (CTextLabel* label = window ? window->GetTextLabel(name) : nullptr) label->SetText(text);
}

// The country's men (armies) and ships (navies) added to the side's totals.
void AddTotals(STotals& totals, const CCountry& country) {
    CUnitList units;
    for (const auto& unit : country.GetUnits()) units.Add(unit.get());
    for (size_t i = 0; i < kTotalCategories.size(); ++i) {
        const int32_t category = kTotalCategories[i];
        // Raw values are thousandths. Ships are shown as units, so raw 8000 gives 8; the three
        // land categories are multiplied back into men, so raw 12500 gives 12.5 and then 12500.
        float value = static_cast<float>(units.GetTotal(category).GetRaw()) / 1000.0f;
        if (category == UNIT_INFANTRY || category == UNIT_CAVALRY || category == UNIT_ARTILLERY) value *= 1000.0f;
        // The sum is cut to a whole number for each country, so fractions do not build up: 7 plus
        // 3.6 becomes 10.
        totals[i] = static_cast<int32_t>(static_cast<float>(totals[i]) + value);
    }
}

// Counts land categories only, which is enough because AddBattleRows leaves out battles at sea.
int32_t SideNumber(const CBattleSide& side) {
    return side.GetCount(UNIT_INFANTRY) + side.GetCount(UNIT_CAVALRY) + side.GetCount(UNIT_ARTILLERY);
}

}  // namespace

CWarOverview::CWarOverview(CGui& gui, CKT7Idler& screen)
    : m_closeGlue(this, &CWarOverview::Close),
      m_gui(gui),
      m_screen(screen),
      m_shieldGlue(this, &CWarOverview::OnShieldClicked) {
    MakeWindow();
    if (m_window) m_window->Hide();
}

CWarOverview::~CWarOverview() { Close(); }

// Does nothing while a window exists, so Show can call it each time and the close button gets its
// observer once per window. If the GUI lacks the window type, m_window stays null and a later Show
// tries again.
void CWarOverview::MakeWindow() {
    if (m_window || !m_gui.GetType("waroverview")) return;
    m_window = m_gui.CreateWindow("waroverview", nullptr);
    if (!m_window) return;
    if (CButton* close = m_window->GetButton("close")) close->AddObserver(&m_closeGlue);
}

bool CWarOverview::IsShown() const { return m_window && m_window->IsVisible(); }

void CWarOverview::Close() {
    if (!m_window) return;
    // If the GUI no longer holds the window, the pointer must not be used, not even to remove the
    // observer; it is only forgotten. Clearing it also makes the destructor's Close do nothing
    // after the player has closed the window.
    if (m_gui.Contains(m_window)) {
        m_window->Hide();
        // The rows go with their lists, before the window.
        for (const char* list : {"them", "us", "battles"})
            if (CListboxWidget* box = m_window->GetListbox(list)) box->DeleteAll();
        if (CButton* close = m_window->GetButton("close")) close->RemoveObserver(&m_closeGlue);
        m_window->Destroy();
    }
    m_window = nullptr;
}

// Needs t1 <= t2, and both bounds belong to the middle band: with 30 and 70, 29 gets code R, 30 to
// 70 get Y and 71 gets G. The escape ends at the letter because R, G and Y are not hex digits; a
// code letter from A to F would need a split literal.
std::string CWarOverview::ColourLowRed(const std::string& text, float t1, float t2, float value) {
    const char* colour = value < t1 ? "\xA7R" : value > t2 ? "\xA7G" : "\xA7Y";
    return colour + text;
}

// The bounds come in the opposite order here, the upper one first: with 5 and 3, 5.1 gets code R,
// 3 to 5 get Y and 2.9 gets G.
std::string CWarOverview::ColourHighRed(const std::string& text, float t1, float t2, float value) {
    const char* colour = value > t1 ? "\xA7R" : value < t2 ? "\xA7G" : "\xA7Y";
    return colour + text;
}

// Maps a score of -100 to 100 onto a bar 450 wide that starts at 24: -100 gives 24, 0 gives 249,
// 50 gives 361 (337.5 cut to 337) and 100 gives 474. Scores outside that range are not clamped.
int32_t CWarOverview::GetMarkerX(int32_t score) {
    return static_cast<int32_t>((static_cast<float>(score) + 100.0f) / 200.0f * 450.0f) + 24;
}

void CWarOverview::Show(int32_t countryIndex) {
    const CCountryTag playerTag = m_screen.GetPlayerTag();
    const CCountry* player = GetCountry(playerTag);
    if (!player || !player->IsAtWar() || countryIndex == 0) return;
    const CCountry* other = GetCountryDatabase()->GetCountryByIndex(countryIndex);
    if (!other) return;
    // The enemies' list may change while its count does not: the war is
    // looked up, and without one nothing shows.
    const CDiplomacyStatus* status = player->GetDiplomacyStatus(countryIndex);
    const CWar* war = status ? status->GetWar() : nullptr;
    // Both lists must have an entry, because the score below is taken with the front of one of
    // them.
    if (!war || war->GetAttackers().empty() || war->GetDefenders().empty()) return;

    // A window the GUI has dropped must be forgotten first, or MakeWindow would see a pointer that
    // is not null and return without building a new one.
    if (m_window && !m_gui.Contains(m_window)) m_window = nullptr;
    MakeWindow();
    if (!m_window) return;
    // A window that is still open keeps the rows of the last call, which would otherwise be listed
    // twice.
    for (const char* list : {"them", "us", "battles"})
        if (CListboxWidget* box = m_window->GetListbox(list)) box->DeleteAll();

    const std::vector<CCountryTag>& attackers = war->GetAttackers();
    bool attacker = false;
    for (const CCountryTag& tag : attackers) attacker = attacker || tag == playerTag;
    const std::vector<CCountryTag>& enemies = attacker ? war->GetDefenders() : attackers;
    const std::vector<CCountryTag>& own = attacker ? attackers : war->GetDefenders();
    // Both calls pass the attacker first, so the result is from the attacker's view and is negated
    // for a defender. If it is 30 and the player defends, the score is -30 and the marker stands
    // at 181.
    const int32_t score = attacker ? war->GetWarScore(playerTag, war->GetDefenders().front())
                                   : -war->GetWarScore(attackers.front(), playerTag);

    const int32_t x = GetMarkerX(score);
    if (CIcon* marker = m_window->GetIcon("waroverview_icon"))
        marker->SetPosition(PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(kMarkerY)}));
    if (CTextLabel* value = m_window->GetTextLabel("waroverview_value")) {
        value->SetPosition(PackGuiPosition({static_cast<int16_t>(x + 10), static_cast<int16_t>(kMarkerY + 15)}));
        value->SetText(IntToString(score) + "%");
    }

    STotals enemyTotals{}, ownTotals{};
    for (const CCountryTag& tag : enemies)
        if (const CCountry* country = GetCountry(tag)) {
            AddCountryRow("them", *country);
            AddTotals(enemyTotals, *country);
        }
    for (const CCountryTag& tag : own)
        if (const CCountry* country = GetCountry(tag)) {
            AddCountryRow("us", *country);
            AddTotals(ownTotals, *country);
        }
    SetLabel(m_window, "nameofwar",
             war->GetName() + LocaliseKeyAt(kWarTextSource, __LINE__, "STARTED") +
                 IntToString(war->GetStartDate().GetYear()));
    AddBattleRows(*war, attacker);

    const CKT7Idler* idler = player->GetIdler();
    // In multiplayer the enemy's totals are shown as "?", while the enemy's country rows are still
    // filled in. A player without an idler counts as not in multiplayer.
    const bool hidden = idler && idler->IsMultiplayer();
    for (size_t i = 0; i < kTotalNames.size(); ++i) {
        SetLabel(m_window, (std::string("our") + kTotalNames[i]).c_str(), IntToString(ownTotals[i]));
        SetLabel(m_window, (std::string("enemy") + kTotalNames[i]).c_str(),
                 hidden ? std::string("?") : IntToString(enemyTotals[i]));
    }
    m_window->BringToTop();
    m_window->Show();
}

void CWarOverview::AddCountryRow(const char* list, const CCountry& country) {
    CListboxWidget* box = m_window->GetListbox(list);
    if (!box) return;
    // Not deleted here: once added, the row belongs to the list, which Show and Close empty with
    // DeleteAll.
    auto* row = new CStandardlistboxItem(&m_gui, m_window->GetRoot(), "waroverview_countryItem");
    box->AddRow(row, true);
    CFixedWindow* window = row->GetWindow();
    if (!window) return;
    SetLabel(window, "CountryName", "\xA7Y" + country.GetName());
    const int32_t resolve = country.GetWarResolve();
    SetLabel(window, "warCapacityValue",
             ColourLowRed(IntToString(resolve) + "%", 30.0f, 70.0f, static_cast<float>(resolve)));
    const float exhaustion = static_cast<float>(country.GetWarExhaustion().GetRaw()) / 1000.0f;
    SetLabel(window, "warExhaustionValue", ColourHighRed(FloatToStringFixed(exhaustion, 2), 5.0f, 3.0f, exhaustion));
    // Integer division cuts towards zero, so raw -1500 gives -1. With these bounds -1 to 1 are in
    // the middle band, -2 gets code R and 2 gets code G.
    const int32_t stability = country.GetStability().GetRaw() / 1000;
    SetLabel(window, "StabilityValue",
             ColourLowRed(IntToString(stability), -1.0f, 1.0f, static_cast<float>(stability)));
    // Raw thousandths become a percentage: 400 gives 0.4 and then 40, which lies between 25 and 50
    // and gets the middle colour.
    const float blockade = static_cast<float>(country.GetBlockade().GetRaw()) / 1000.0f * 100.0f;
    SetLabel(window, "blockadeValue", ColourHighRed(FloatToString(blockade) + "%", 50.0f, 25.0f, blockade));
    if (CButton* shield = window->GetButton("shield")) {
        // The country's index travels in the button's value, so a single observer serves every row
        // and OnShieldClicked can tell which shield was pressed.
        shield->SetValue(country.GetTag().GetIndex());
        shield->AddObserver(&m_shieldGlue);
    }
}

void CWarOverview::AddBattleRows(const CWar& war, bool attacker) {
    CListboxWidget* box = m_window->GetListbox("battles");
    if (!box) return;
    const std::string won = LocaliseKeyAt(kWarTextSource, __LINE__, "WON");
    const std::string lost = LocaliseKeyAt(kWarTextSource, __LINE__, "LOST");
    for (const CBattleResult* battle : war.GetBattles()) {
        // Battles at sea are not listed.
        if (!battle || !battle->GetLocation() || !battle->GetLocation()->IsLand()) continue;
        auto* row = new CStandardlistboxItem(&m_gui, m_window->GetRoot(), "waroverview_battleItem");
        box->AddRow(row, false);
        CFixedWindow* window = row->GetWindow();
        if (!window) continue;
        SetLabel(window, "BattleName", battle->GetName());
        // Equality covers both ways to win: the attacker won and the player's side attacks, or the
        // attacker lost and the player's side defends.
        SetLabel(window, "WinOrLoose", battle->AttackerWon() == attacker ? won : lost);
        const CBattleSide& ownSide = attacker ? battle->GetAttacker() : battle->GetDefender();
        const CBattleSide& enemySide = attacker ? battle->GetDefender() : battle->GetAttacker();
        SetLabel(window, "Numbers",
                 "\xA7Y" + IntToString(SideNumber(ownSide)) + kNumbersSeparator + "\xA7Y" +
                     IntToString(SideNumber(enemySide)));
    }
    // The rows were added with false, and the list is laid out once after the last of them.
    box->Layout();
}

void CWarOverview::OnShieldClicked(CButton& shield) {
    const int32_t index = shield.GetValue();
    if (index < 1) return;
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
    // Gives null when the index has no country or no map is loaded. The next line tests capital
    // first, so country is known to be valid when its capital id is read again.
    CProvince* capital = country && GetMap() ? GetMap()->GetMapProvince(country->GetCapital()) : nullptr;
    if (!capital || country->GetCapital() <= 0) return;
    if (!capital->IsSelected()) m_screen.SelectObject(*capital);
    m_screen.CentreOnProvince(*capital);
}
