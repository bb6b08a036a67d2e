/*
 * Lists the countries an elector may vote for and turns a click on a row's shield into a vote
 * command. Opening the box or pressing a sort button flips that order's flag and calls Rebuild,
 * which deletes the old rows, collects the candidates in sorted order and makes one entry for
 * each. An entry keeps references to the screen and the box, so it must not outlive them; after a
 * vote it closes the box, which only hides the window.
 */
#include "ingame/HREVoteBox.h"

#include <memory>

#include "commands/StandingCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "session/Session.h"

CHREVoteEntry::CHREVoteEntry(CKT7Idler& screen, const SRelationRecord& candidate, const CCountryTag& elector,
                             CHREVoteBox& box)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_candidate(candidate.tag),
      m_elector(elector),
      m_box(box),
      m_shieldGlue(this, &CHREVoteEntry::OnVote) {
    // Rebuild does not leave out the elector, so it can stand in its own list. That row is green
    // and shows "-", as there is no relation with oneself to show.
    const bool self = candidate.tag == elector;
    const int32_t relation = static_cast<int32_t>(candidate.value);
    // Set before the window is checked, so GetValueColour has its answer even for a row without a
    // window.
    m_colour = self ? CColor(0.0f, 1.0f, 0.0f, 1.0f) : GetRelationColour(relation);
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CButton* shield = GetShield()) {
        shield->SetValue(candidate.tag.GetIndex());
        shield->AddObserver(&m_shieldGlue);
        shield->SetName(candidate.tag.GetText());
    }
    if (CInstantTextBox* name = window->GetInstantTextBox("name")) {
        name->SetText(candidate.tag.GetName());
        name->Show();
    }
    if (CInstantTextBox* value = window->GetInstantTextBox("value")) {
        value->SetTextColour(m_colour);
        value->SetText(self ? std::string("-") : IntToString(relation));
        value->Show();
    }
}

CHREVoteEntry::~CHREVoteEntry() {
    // The glue is a member and dies with this entry, so the shield must let go of it first. If the
    // GUI no longer holds the window, the shield is not touched.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* shield = GetShield()) shield->RemoveObserver(&m_shieldGlue);
}

CButton* CHREVoteEntry::GetShield() const { return GetWindow() ? GetWindow()->GetButton("hre_vote_shield") : nullptr; }

void CHREVoteEntry::OnVote() {
    // The vote goes out as a command and nothing is changed here; without a session the click
    // merely closes the box.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CCastElectoralVoteCommand>(m_elector, m_candidate));
    // This runs inside the row's own click, so it matters that Close deletes no rows. They stay
    // until the next Rebuild or the box's end.
    m_box.Close();
}

CHREVoteBox::CHREVoteBox(CKT7Idler& screen)
    : m_screen(screen),
      m_cancelGlue(this, &CHREVoteBox::Close),
      m_nationGlue(this, &CHREVoteBox::SortByNation),
      m_relationGlue(this, &CHREVoteBox::SortByRelation) {
    CGui& gui = screen.GetGui();
    if (!gui.GetType("hre_vote_box")) return;
    m_window = gui.CreateWindow("hre_vote_box", nullptr);
    if (!m_window) return;
    m_window->Hide();
    if (CButton* button = m_window->GetButton("cancel")) button->AddObserver(&m_cancelGlue);
    if (CButton* button = m_window->GetButton("sortby_nation_button")) button->AddObserver(&m_nationGlue);
    if (CButton* button = m_window->GetButton("sortby_relation_button")) button->AddObserver(&m_relationGlue);
}

CHREVoteBox::~CHREVoteBox() {
    if (!m_window || !m_screen.GetGui().Contains(m_window)) return;
    // The rows go while the window and its list still exist, as each one's destructor takes its
    // observer off its shield.
    if (CListboxWidget* list = GetList()) list->DeleteAll();
    if (CButton* button = m_window->GetButton("cancel")) button->RemoveObserver(&m_cancelGlue);
    if (CButton* button = m_window->GetButton("sortby_nation_button")) button->RemoveObserver(&m_nationGlue);
    if (CButton* button = m_window->GetButton("sortby_relation_button")) button->RemoveObserver(&m_relationGlue);
    m_window->Destroy();
}

CListboxWidget* CHREVoteBox::GetList() const {
    return m_window ? m_window->GetListbox("domestictext_relationlist") : nullptr;
}

bool CHREVoteBox::IsOpen() const { return m_window && m_window->IsVisible(); }

void CHREVoteBox::Open() {
    if (!m_window) return;
    m_window->BringToTop();
    m_window->Show();
    // This flips the order like a click on the relation button: the first opening is descending,
    // and a second one with no such click between is ascending.
    SortByRelation();
}

void CHREVoteBox::Close() {
    if (m_window) m_window->Hide();
}

void CHREVoteBox::SortByNation() {
    m_nationDescending = !m_nationDescending;
    // The second value chooses the key, true for the nation and false for the relation. The other
    // button's flag is left alone, so each order is remembered separately.
    Rebuild({m_nationDescending, true});
}

void CHREVoteBox::SortByRelation() {
    m_relationDescending = !m_relationDescending;
    Rebuild({m_relationDescending, false});
}

void CHREVoteBox::Rebuild(const SRelationSort& sort) {
    const CCountryTag elector = m_screen.GetPlayerTag();
    const CCountry* player = GetCountry(elector);
    CListboxWidget* list = GetList();
    // Checked before the old rows are deleted: without a player country the list stays as it was.
    if (!list || !player) return;
    list->DeleteAll();
    CRelationList records;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country || country->GetNumOfProvinces() == 0) continue;
        const CCountryTag& tag = country->GetTag();
        if (tag == player->GetPreferredEmperor()) continue;
        if (IsDiscoveryOn()) {
            // Under the discovery rule a country whose capital is not found on the map is left out
            // too.
            const CProvince* capital = GetMap() ? GetMap()->GetMapProvince(country->GetCapital()) : nullptr;
            if (!capital || !capital->IsDiscoveredBy(elector)) continue;
        }
        if (!GetEmpire().CanBeEmperor(tag)) continue;
        // Each record is put in its sorted place at once, so the rows below are added in the final
        // order and need no sorting.
        records.InsertSorted({tag, GetRelationValue(elector, tag)}, sort);
    }
    for (const SRelationRecord& record : records.GetRecords())
        list->AddRow(new CHREVoteEntry(m_screen, record, elector, *this), false);
    // One layout after the loop serves all the rows.
    list->Layout();
}
