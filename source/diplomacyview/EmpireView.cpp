/*
 * Runs the empire window: the emperor, a line of electors with their votes, and the shields of the
 * member states. Show throws away the old rows, makes one member row per country and one elector
 * row per elector, then places and attaches only those that pass the land and capital tests.
 * Update keeps the electors' votes and the dismantle button current. Clicks jump to a capital,
 * toggle the vote box or post a command to the session. The rows own their widgets while the
 * window merely lists them as added children, so the window must drop that list before the rows
 * are destroyed.
 */
#include "diplomacyview/EmpireView.h"

#include <algorithm>

#include "commands/ControlCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "diplomacyview/CapitalJump.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/HREVoteBox.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/StaticModifiers.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

constexpr const char* kEmpireTag = "hre_window";
// Member shields a row holds.
constexpr int32_t kMembersPerRow = 15;

// Gives null for an invalid tag, and also while there is no country database, so callers test the
// result before using it.
CCountry* EmpireCountry(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

// A country may still be in the database after losing its last province; here it then counts as
// gone, and null counts the same.
bool OwnsLand(const CCountry* country) { return country && !country->GetProvinces().empty(); }

// The capital's holder is the player, or an ally or subject of the player's.
bool HeldForPlayer(const CCountry& player, const CCountry& country) {
    const CProvince* capital = GetMap() ? GetMap()->GetMapProvince(country.GetCapital()) : nullptr;
    if (!capital) return false;
    // Control decides, not ownership: a capital occupied by the player or by one of his allies
    // counts as held, whoever owns the province.
    const CCountryTag& holder = capital->GetControllerTag();
    if (holder.GetIndex() == player.GetTag().GetIndex()) return true;
    const CDiplomacyStatus* status = holder.IsValid() ? player.GetDiplomacyStatus(holder.GetIndex()) : nullptr;
    return status && (status->HasAlliance() || status->HasDependency());
}

// The capital alone decides membership. A country with land inside the empire but its capital
// outside is not a member state, and neither is a country without provinces.
bool IsMemberState(const CCountry* country) {
    if (!OwnsLand(country)) return false;
    const CProvince* capital = GetMap() ? GetMap()->GetMapProvince(country->GetCapital()) : nullptr;
    return capital && capital->IsInEmpire();
}

SGuiPoint Place(CGui& gui, const char* name) { return gui.GetTemplatePosition(name); }

template <class TWidget>
void MoveWidget(TWidget* widget, int32_t x, int32_t y) {
    // Accepts null, so callers can pass widgets whose type was not found. Coordinates are narrowed
    // to 16 bits, the range of a GUI point.
    if (widget) widget->SetPosition(PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
}

void SetEnabled(CButton* button, bool enabled) {
    // Leaves a button alone when it is already in the wanted state, since this is called on each
    // update.
    if (!button || button->IsEnabled() == enabled) return;
    enabled ? button->Enable() : button->Disable();
}

// The raw value counts thousandths. With 0 decimals the integer division cuts towards zero, so
// 57900 reads 57 and -12900 reads -12. Without a status between the two countries the value is 0.
std::string RelationText(const CCountry* player, const CCountryTag& elector, int32_t decimals) {
    const CDiplomacyStatus* status = player ? player->GetDiplomacyStatus(elector.GetIndex()) : nullptr;
    const CFixedPoint value = status ? status->GetValue() : CFixedPoint();
    return decimals == 0 ? IntToString(value.GetRaw() / 1000) : FixedPointToStringFixed(value, decimals);
}

}  // namespace

// --- rows ----------------------------------------------------------------------------------------------------

CHREMember::CHREMember(CKT7Idler& screen, const CCountryTag& country, const char* shieldType)
    : m_screen(screen), m_country(country), m_shieldGlue(this, &CHREMember::OnShieldClicked) {
    CGui& gui = screen.GetGui();
    // Without the GUI type the shield stays null and the row still exists; the code that uses the
    // shield therefore tests for null.
    if (gui.GetType(shieldType)) m_shield = gui.CreateGuiButton(shieldType);
    if (m_shield) {
        m_shield->SetValue(country.GetIndex());
        m_shield->AddObserver(&m_shieldGlue);
    }
}

CHREMember::~CHREMember() {
    // The glue is a member of this row, so it must be unsubscribed before the row dies, or the
    // button would keep a pointer to it. The GUI is asked first whether it still has the button,
    // because the pointer may not be used once the widget is gone.
    if (m_shield && m_screen.GetGui().Contains(m_shield)) m_shield->RemoveObserver(&m_shieldGlue);
    Release(m_shield);
}

// Destroys a widget only if the GUI still holds it. Null and widgets the GUI has already dropped
// are passed over without being touched.
void CHREMember::Release(CGuiObject* widget) const {
    if (widget && m_screen.GetGui().Contains(widget)) {
        widget->Hide();
        widget->Destroy();
    }
}

void CHREMember::Show() {
    if (m_shield) m_shield->Show();
}

void CHREMember::Hide() {
    if (m_shield) m_shield->Hide();
}

void CHREMember::OnShieldClicked() { GoToCountryCapital(m_screen, m_country.GetIndex()); }

CHREElector::CHREElector(CKT7Idler& screen, const CCountryTag& country, CHREVoteBox& voteBox)
    : CHREMember(screen, country, "elector_shield"), m_voteGlue(this, &CHREElector::OnVoteShieldClicked), m_voteBox(voteBox) {
    CGui& gui = screen.GetGui();
    if (gui.GetType("elector_vote_shield")) m_voteShield = gui.CreateGuiButton("elector_vote_shield");
    if (m_voteShield) m_voteShield->AddObserver(&m_voteGlue);
    // The player's own elector row gets no relation label, as a country has no relation towards
    // itself; GetRelationLabel is then null.
    if (!IsPlayers() && gui.GetType("relation")) m_relationLabel = gui.CreateTextLabel("relation");
}

// Releases only the two widgets added by this class. The base destructor runs afterwards and
// releases the elector shield.
CHREElector::~CHREElector() {
    if (m_voteShield && m_screen.GetGui().Contains(m_voteShield)) m_voteShield->RemoveObserver(&m_voteGlue);
    Release(m_voteShield);
    Release(m_relationLabel);
}

bool CHREElector::IsPlayers() const { return GetCountry().GetIndex() == m_screen.GetPlayerTag().GetIndex(); }

void CHREElector::Show() {
    CHREMember::Show();
    if (m_voteShield) m_voteShield->Show();
    if (m_relationLabel) m_relationLabel->Show();
}

void CHREElector::Hide() {
    CHREMember::Hide();
    if (m_voteShield) m_voteShield->Hide();
    if (m_relationLabel) m_relationLabel->Hide();
}

void CHREElector::Update() {
    const CCountry* elector = EmpireCountry(GetCountry());
    const CCountry* player = EmpireCountry(m_screen.GetPlayerTag());
    // The last candidate shown is remembered, so the vote shield is touched only when the
    // elector's preference changes. The tooltip for the vote shield reads the same remembered tag.
    if (elector && elector->GetPreferredEmperor().GetIndex() != m_shownCandidate.GetIndex()) {
        m_shownCandidate = elector->GetPreferredEmperor();
        if (m_voteShield) m_voteShield->SetValue(m_shownCandidate.GetIndex());
        if (m_relationLabel) m_relationLabel->SetText(RelationText(player, GetCountry(), 0));
    }
    // Only the player's own row has its buttons switched. Its elector shield is kept off, and its
    // vote shield is on only while the player may vote again.
    if (!IsPlayers()) return;
    SetEnabled(GetShield(), false);
    SetEnabled(m_voteShield, player && player->CanVoteAgain());
}

// The player's own vote shield toggles the vote box. Another elector's leads to the capital of the
// candidate he prefers, not to the elector's own capital.
void CHREElector::OnVoteShieldClicked() {
    if (IsPlayers()) {
        m_voteBox.IsOpen() ? m_voteBox.Close() : m_voteBox.Open();
        return;
    }
    if (const CCountry* elector = EmpireCountry(GetCountry()))
        GoToCountryCapital(m_screen, elector->GetPreferredEmperor().GetIndex());
}

// --- the view ------------------------------------------------------------------------------------------------

CHREView::CHREView(CKT7Idler& screen)
    : m_screen(screen),
      m_closeGlue(this, &CHREView::Hide),
      m_dismantleGlue(this, &CHREView::OnDismantle),
      m_voteBox(std::make_unique<CHREVoteBox>(screen)),
      m_emperorGlue(this, &CHREView::OnEmperorShield),
      m_weAreElectorGlue(this, &CHREView::OnWeAreElector) {
    CGui& gui = screen.GetGui();
    if (gui.GetType("hre_window")) m_window = gui.CreateWindow("hre_window", nullptr);
    // Without the window type the view stays usable but empty: Show gives up early and the other
    // methods test the window for null.
    if (!m_window) return;
    if (CButton* close = m_window->GetButton("close_button")) close->AddObserver(&m_closeGlue);
    if (CButton* dismantle = m_window->GetButton("dismantel_button")) dismantle->AddObserver(&m_dismantleGlue);
    m_window->Hide();
}

CHREView::~CHREView() {
    // The rows go first, because releasing them also makes the window forget their widgets while
    // it still exists.
    ReleaseRows();
    if (m_window && m_screen.GetGui().Contains(m_window)) {
        m_window->ClearAddedChildren();
        m_window->Destroy();
    }
}

void CHREView::ReleaseRows() {
    // The window forgets the shields before they go.
    if (m_window && m_screen.GetGui().Contains(m_window)) m_window->ClearAddedChildren();
    // Clearing the lists runs the row destructors, which unsubscribe and destroy the shields and
    // labels.
    m_members.clear();
    m_electors.clear();
    // This button belongs to the view and not to a row, so it is released by hand. It is set to
    // null afterwards because Show makes a new one only if the type exists and tests the pointer.
    if (m_weAreElector && m_screen.GetGui().Contains(m_weAreElector)) {
        m_weAreElector->RemoveObserver(&m_weAreElectorGlue);
        m_weAreElector->Hide();
        m_weAreElector->Destroy();
    }
    m_weAreElector = nullptr;
}

// The window gives up its added children here, but the rows and their widgets live on hidden until
// the next Show or the destructor releases them. The vote box closes together with the window.
void CHREView::Hide() {
    CInGameView::Close();
    if (m_window) m_window->Hide();
    if (m_voteBox->IsOpen()) m_voteBox->Close();
    for (const auto& member : m_members) member->Hide();
    for (const auto& elector : m_electors) elector->Hide();
    if (m_window && m_screen.GetGui().Contains(m_window)) m_window->ClearAddedChildren();
}

void CHREView::Show() {
    // Each Show starts from nothing, so calling it on an open window rebuilds the rows from the
    // current electors and countries.
    Hide();
    ReleaseRows();
    if (!m_window || !HasCountryDatabase()) return;
    CGui& gui = m_screen.GetGui();
    const CCountryDatabase& countries = *GetCountryDatabase();
    // Index 0 is skipped. Every other country gets a row, member or not; which of them are placed
    // and shown is decided further down by IsMemberState.
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountryByIndex(index))
            m_members.push_back(std::make_unique<CHREMember>(m_screen, country->GetTag(), "member_shield"));
    if (gui.GetType("we_are_elector_button")) m_weAreElector = gui.CreateGuiButton("we_are_elector_button");
    if (m_weAreElector) m_weAreElector->AddObserver(&m_weAreElectorGlue);
    const CEmpire& empire = GetEmpire();
    // The elector rows keep a reference to the view's single vote box, so the box has to outlive
    // them.
    for (const CCountryTag& elector : empire.GetElectors())
        m_electors.push_back(std::make_unique<CHREElector>(m_screen, elector, *m_voteBox));

    CInGameView::Open();
    m_window->Show();
    const CCountryTag& emperorTag = empire.GetEmperor();
    const CCountry* emperor = EmpireCountry(emperorTag);
    if (CButton* shield = m_window->GetButton("emperor_shield")) {
        shield->SetValue(emperorTag.GetIndex());
        // The window survives from one Show to the next, so the glue is taken off before it is
        // added. Otherwise repeated calls could subscribe it more than once.
        shield->RemoveObserver(&m_emperorGlue);
        shield->AddObserver(&m_emperorGlue);
    }
    if (CTextLabel* label = m_window->GetTextLabel("emperor_label"))
        label->SetText(ViewText("HRE_EMPEROR", {{"RULERNAME", emperor && emperor->GetMonarch() ? emperor->GetMonarch()->GetName() : std::string()},
                                                {"NAME", emperorTag.GetName()}}));

    const SGuiPoint shieldAt = Place(gui, "elector_shield_position");
    const SGuiPoint offset = Place(gui, "elector_shield_offset");
    const SGuiPoint voteAt = Place(gui, "elector_vote_position");
    const SGuiPoint relationAt = Place(gui, "elector_relation_position");
    const SGuiPoint weAreAt = Place(gui, "we_are_elector_position");
    int32_t placed = 0;
    // Electors with land are counted before any is placed, since the centring depends on their
    // number. One without land is logged and gets no place.
    for (const auto& row : m_electors) {
        const CCountry* country = EmpireCountry(row->GetCountry());
        if (OwnsLand(country)) {
            ++placed;
        } else {
            LogLine(LOG_ERROR, "hreview", 1) << "Elector " << row->GetCountry().GetName() << " does not exists.";
        }
    }
    // The template position is the middle of the line, so the first shield moves left by half the
    // line's width. With 7 electors and a step of 60 that is 6 * 60 * 0.5 = 180; a single elector
    // is not moved.
    const float centring = static_cast<float>(placed - 1) * static_cast<float>(offset.x) * 0.5f;
    int32_t shieldX = static_cast<int32_t>(static_cast<float>(shieldAt.x) - centring);
    int32_t shieldY = shieldAt.y;
    int32_t voteX = static_cast<int32_t>(static_cast<float>(voteAt.x) - centring);
    int32_t voteY = voteAt.y;
    m_window->ClearAddedChildren();
    // Counts only the electors that are placed, so the child names run on without gaps:
    // "Elector_0", "Elector_1" and so on.
    int32_t i = 0;
    bool weAreElector = false;
    for (const auto& row : m_electors) {
        // Must be the same test as in the counting loop above, or the line would no longer be
        // centred.
        if (!OwnsLand(EmpireCountry(row->GetCountry()))) continue;
        row->Update();
        const std::string number = std::to_string(i);
        MoveWidget(row->GetShield(), shieldX, shieldY);
        m_window->AddChild("Elector_" + number, row->GetShield());
        if (row->IsPlayers() && m_weAreElector) {
            // The horizontal position is relative to this elector's vote shield, while the
            // vertical one is taken straight from the template. The relation label below follows
            // the same rule with the elector shield.
            MoveWidget(m_weAreElector, voteX + weAreAt.x, weAreAt.y);
            m_window->AddChild("We_Are_Elector", m_weAreElector);
            weAreElector = true;
        }
        MoveWidget(row->GetVoteShield(), voteX, voteY);
        m_window->AddChild("Voter_" + number, row->GetVoteShield());
        if (CTextLabel* relation = row->GetRelationLabel()) {
            MoveWidget(relation, shieldX + relationAt.x, relationAt.y);
            m_window->AddChild("relation_" + number, relation);
        }
        row->Show();
        shieldX += offset.x;
        voteX += offset.x;
        shieldY += offset.y;
        voteY += offset.y;
        ++i;
    }
    // The button shows only if the player's own elector row was placed in the loop above.
    if (m_weAreElector) weAreElector ? m_weAreElector->Show() : m_weAreElector->Hide();

    // PlaceMembers needs the total in advance to centre the block. The loop below uses the same
    // test, so each member state finds a place.
    const auto states = static_cast<int32_t>(
        std::count_if(m_members.begin(), m_members.end(),
                      [](const auto& member) { return IsMemberState(EmpireCountry(member->GetCountry())); }));
    const std::vector<SGuiPoint> places =
        PlaceMembers(states, Place(gui, "member_shield_position"), Place(gui, "member_shield_offset"));
    size_t j = 0;
    for (const auto& member : m_members) {
        if (!IsMemberState(EmpireCountry(member->GetCountry())) || j >= places.size()) continue;
        MoveWidget(member->GetShield(), places[j].x, places[j].y);
        m_window->AddChild("Member_" + std::to_string(j), member->GetShield());
        member->Show();
        ++j;
    }
    m_window->SetTag(kEmpireTag);
    m_window->Show();
    m_window->BringToTop();
}

// Gives one position per member, in rows of 15. The first row is centred on the position and later
// rows start at the same left edge, so a short last row is not centred. For 20 members at x 400
// with a step of 30, the start is 400 - 14 * 30 * 0.5 = 190; shields 0 to 14 run from 190 to 610,
// and shield 15 is back at 190. No members give an empty list.
std::vector<SGuiPoint> CHREView::PlaceMembers(int32_t m, SGuiPoint position, SGuiPoint offset) {
    std::vector<SGuiPoint> places;
    const int32_t startX = static_cast<int32_t>(static_cast<float>(position.x) -
                                                static_cast<float>(std::min(m, kMembersPerRow) - 1) *
                                                    static_cast<float>(offset.x) * 0.5f);
    int32_t x = startX;
    int32_t y = position.y;
    int32_t rowNumber = 1;
    for (int32_t j = 0; j < m; ++j) {
        places.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        x += offset.x;
        y += offset.y;
        // A full row: the next starts under the block's first shield.
        if (m > kMembersPerRow && j + 1 == kMembersPerRow * rowNumber) {
            x = startX;
            y += offset.x;
            ++rowNumber;
        }
    }
    return places;
}

bool CHREView::Update() {
    const CCountry* player = EmpireCountry(m_screen.GetPlayerTag());
    if (CButton* dismantle = m_window ? m_window->GetButton("dismantel_button") : nullptr) {
        // Enabled first and then switched off again unless the player can dismantle the empire;
        // without a player country it ends up off.
        dismantle->Enable();
        if (!(player && player->CanDismantleEmpire())) dismantle->Disable();
    }
    for (const auto& row : m_electors) row->Update();
    return true;
}

void CHREView::OnDismantle() {
    // The view changes nothing itself. It posts a command in the player's name, and without a
    // session the click has no effect.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CDismantleHRECommand>(m_screen.GetPlayerTag()));
}

void CHREView::OnEmperorShield(CButton& button) {
    const std::string& name = button.GetType() ? button.GetType()->GetName() : button.GetName();
    if (name == "emperor_shield") GoToCountryCapital(m_screen, GetEmpire().GetEmperor().GetIndex());
}

// Toggles the same vote box as the player's own vote shield does.
void CHREView::OnWeAreElector() { m_voteBox->IsOpen() ? m_voteBox->Close() : m_voteBox->Open(); }

// Explains the state of the dismantle button. If dismantling is possible, or the player is the
// emperor himself, one fixed text is the answer. Otherwise the obstacles are listed one per line:
// first the emperor's capital, then the electors' capitals.
std::string CHREView::GetDismantleText() const {
    const CCountry* player = EmpireCountry(m_screen.GetPlayerTag());
    if (!player) return std::string();
    if (player->CanDismantleEmpire()) return ViewText("ALLOW_TO_DISSMANTLE");
    const CCountryTag& emperorTag = GetEmpire().GetEmperor();
    if (emperorTag.GetIndex() == player->GetTag().GetIndex()) return ViewText("HRE_CANT_EMPEROR");
    std::string text;
    if (const CCountry* emperor = EmpireCountry(emperorTag)) {
        const CProvince* seat = GetMap() ? GetMap()->GetMapProvince(emperor->GetCapital()) : nullptr;
        // Stricter than the test for electors: the player must control the emperor's capital
        // himself, and an ally or subject holding it is not enough. A capital that is not found
        // counts as not held and leaves the province name empty.
        if (!seat || seat->GetControllerTag().GetIndex() != player->GetTag().GetIndex())
            text = ViewText("HRE_DISMANTLE_EMPEROR",
                            {{"COUNTRY", emperor->GetName()}, {"PROV", seat ? seat->GetName() : std::string()}});
    }
    for (const CCountryTag& tag : GetEmpire().GetElectors()) {
        const CCountry* elector = EmpireCountry(tag);
        // Skips electors that are no longer countries, the player himself, and those whose capital
        // is already held for him. Each one left adds a line.
        if (!elector || tag.GetIndex() == player->GetTag().GetIndex() || HeldForPlayer(*player, *elector)) continue;
        if (!text.empty()) text += "\n";
        text += ViewText("HRE_DISMANTLE_ELECTORS", {{"COUNTRY", elector->GetName()}});
    }
    return text;
}

bool CHREView::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    const std::string& name = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    const CCountry* player = EmpireCountry(m_screen.GetPlayerTag());
    // Finds the elector row a widget belongs to: part 0 compares the elector shields, 1 the vote
    // shields, 2 the relation labels. The name cannot do this, since these widgets share a type
    // name across rows. Null means that no row owns the widget.
    const auto electorOf = [this, &widget](int32_t part) -> const CHREElector* {
        for (const auto& row : m_electors) {
            const CGuiObject* mine = part == 0   ? static_cast<const CGuiObject*>(row->GetShield())
                                     : part == 1 ? static_cast<const CGuiObject*>(row->GetVoteShield())
                                                 : static_cast<const CGuiObject*>(row->GetRelationLabel());
            if (mine == &widget) return row.get();
        }
        return nullptr;
    };
    if (name == "dismantel_button") {
        record.header = GetDismantleText();
    } else if (name == "emperor_shield") {
        const CCountryTag& emperorTag = GetEmpire().GetEmperor();
        const CCountry* emperor = EmpireCountry(emperorTag);
        record.header = ViewText("HRE_EMPEROR", {{"RULERNAME", emperor && emperor->GetMonarch() ? emperor->GetMonarch()->GetName() : std::string()},
                                                 {"NAME", emperorTag.GetName()}});
        const CStaticModifierDatabase* modifiers = GetStaticModifierDatabase();
        if (const CStaticModifier* benefit = modifiers ? modifiers->GetFixed(STATIC_EMPEROR) : nullptr)
            record.text += ViewText("EMPEROR_BENEFIT") + benefit->GetEffectsText() + "\n";
        // Counted again at each hover, so the number follows the game even if the shields were
        // laid out earlier.
        const auto states = std::count_if(m_members.begin(), m_members.end(), [](const auto& member) {
            return IsMemberState(EmpireCountry(member->GetCountry()));
        });
        record.text += ViewText("NUM_OF_PRINCES", {{"TOTAL", IntToString(static_cast<int32_t>(states))}});
        if (const CStaticModifier* members = modifiers ? modifiers->Find("states_in_hre") : nullptr)
            record.text += members->GetEffectsText();
        record.text += "\n--------------\n";
    } else if (name == "elector_shield") {
        if (const CHREElector* row = electorOf(0)) {
            const CCountry* elector = EmpireCountry(row->GetCountry());
            if (row->IsPlayers())
                record.header = row->GetCountry().GetName();
            else
                record.header = ViewText("HRE_ELECTOR", {{"NAME", row->GetCountry().GetName()},
                                                         {"VOTE", elector ? elector->GetPreferredEmperor().GetName() : std::string()}});
        }
    } else if (name == "elector_vote_shield") {
        if (const CHREElector* row = electorOf(1)) {
            if (!row->IsPlayers()) {
                record.header = ViewText("HRE_OTHER_VOTE", {{"ELECTOR", row->GetCountry().GetName()},
                                                            {"VOTE", row->GetShownCandidate().GetName()}});
            } else {
                record.header = ViewText("CURRENTLY_VOTING_FOR") + "\xA7Y" + row->GetShownCandidate().GetName() + "\xA7W.";
                // Update turns the player's vote shield off while he may not vote again, so a
                // disabled shield adds the date of his next vote.
                if (row->GetVoteShield() && !row->GetVoteShield()->IsEnabled() && player)
                    record.header += "\n" + ViewText("CANT_CAST_ELECTORAL_VOTE") + player->GetNextVoteDate().ToDisplayString();
            }
        }
    } else if (name == "member_shield") {
        for (const auto& member : m_members)
            if (member->GetShield() == &widget) {
                record.header = ViewText("HRE_MEMBER", {{"NAME", member->GetCountry().GetName()}});
                record.text = ViewText("EMPIRE_MEMBER");
            }
    } else if (name == "relation") {
        // The tooltip gives the relation with two decimals, where the label itself shows whole
        // numbers.
        if (const CHREElector* row = electorOf(2))
            record.header = ViewText("HRE_RELATION",
                                     {{"NAME", row->GetCountry().GetName()}, {"RELATION", RelationText(player, row->GetCountry(), 2)}});
    }
    return true;
}
