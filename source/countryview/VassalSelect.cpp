/*
 * Lists what a releasable country would receive and carries the release from the click to the
 * command. A row works out its provinces once, when it is made; clicking it hands a confirmation
 * dialog to the screen and shows the tab again. The dialog counts the provinces afresh, and
 * agreeing marks the release on the current overview, posts the command and closes.
 */
#include "countryview/VassalSelect.h"

#include <memory>

#include "commands/StandingCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/OverviewView.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "ingame/KT7DialogGui.h"
#include "gui/InstantTextBox.h"
#include "ingame/InGameIdler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "session/Session.h"

namespace {

// Gives an empty string without a map or for an unknown province.
std::string ProvinceName(int32_t id) {
    const CProvince* province = GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
    return province ? province->GetName() : std::string();
}

// Puts a space before the first name so that the result can follow a text directly: two provinces
// A and B give " A, B", and none give an empty string.
std::string JoinProvinceNames(const std::vector<int32_t>& provinces) {
    std::string names;
    for (size_t i = 0; i < provinces.size(); ++i) names += (i == 0 ? " " : ", ") + ProvinceName(provinces[i]);
    return names;
}

// The overview tab the screen holds now (the tabs are made anew on
// "reloadinterface", so a dialog keeps no tab of its own).
COverviewView* CurrentOverview(CKT7Idler& screen) {
    // Null when the screen is not the in-game one or its tab 0 is no overview; OnAgree then skips
    // the mark.
    auto* ingame = dynamic_cast<CInGameIdler*>(&screen);
    return ingame ? dynamic_cast<COverviewView*>(ingame->GetCountryTab(0)) : nullptr;
}

}  // namespace

std::vector<int32_t> GetReleasedProvinces(const CCountryTag& country, const CCountryTag& player) {
    std::vector<int32_t> released;
    const CCountry* releasable = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(country) : nullptr;
    if (!releasable || !GetMap()) return released;
    // Walks the country's cores, not the player's provinces. A core the player owns but an enemy
    // occupies is left out, as is one merely occupied by the player.
    for (int32_t id : releasable->GetCoreProvinces()) {
        const CProvince* province = GetMap()->GetMapProvince(id);
        if (province && province->GetOwnerTag().GetIndex() == player.GetIndex() &&
            province->GetControllerTag().GetIndex() == player.GetIndex())
            released.push_back(id);
    }
    return released;
}

CVassalEntry::CVassalEntry(CKT7Idler& screen, const CCountryTag& country, COverviewView& tab)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_glue(this, &CVassalEntry::OnClick),
      m_releasableCountry(country),
      m_screen(screen),
      m_tab(tab) {
    // The leading :: is needed, because the row's own getter of the same name hides the free
    // function here.
    m_releasedProvinces = ::GetReleasedProvinces(country, screen.GetPlayerTag());
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CInstantTextBox* name = window->GetInstantTextBox("name")) name->SetText(country.GetName());
    if (CButton* button = window->GetButton("vassal_selection_button")) {
        button->AddObserver(&m_glue);
        button->SetValue(country.GetIndex());
    }
    std::string provinces;
    // Up to three provinces are named and from four on only their number is shown; the tooltip
    // names them all.
    if (m_releasedProvinces.size() > 3)
        provinces = ViewText("VASSALPROVNUM", {{"NUMBER", IntToString(static_cast<int32_t>(m_releasedProvinces.size()))}});
    else
        provinces = ViewText("VASSALPROV") + JoinProvinceNames(m_releasedProvinces);
    if (CInstantTextBox* box = window->GetInstantTextBox("provinces")) box->SetText(provinces);
}

CVassalEntry::~CVassalEntry() {
    // The window may have left the gui before the row goes, so its button is touched only while
    // the gui still holds it.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetWindow()->GetButton("vassal_selection_button")) button->RemoveObserver(&m_glue);
}

STooltipData CVassalEntry::GetTooltip() const {
    STooltipData record;
    record.header = ViewText("VASSALSELECT", {{"NAME", m_releasableCountry.GetName()}}) +
                    JoinProvinceNames(m_releasedProvinces);
    return record;
}

void CVassalEntry::OnClick() {
    auto dialog = std::make_unique<CVassalCreateionDialogDialogue>(m_screen, m_screen.GetPlayerTag(), m_releasableCountry);
    // Kept because the move on the next line gives the dialog to the screen and empties the
    // unique_ptr.
    CVassalCreateionDialogDialogue* shown = dialog.get();
    m_screen.AddUpdateable(std::move(dialog));
    // The selection closes; this row lives on until the next opening.
    m_tab.Show();
    // Comes after the tab's Show, so that the dialog ends up in front.
    shown->BringToFront();
}

CVassalCreateionDialogDialogue::CVassalCreateionDialogDialogue(CKT7Idler& screen, const CCountryTag& player,
                                                               const CCountryTag& country)
    : CKT7Dialog(screen, "DefaultDiplomacyDialog"), m_player(player), m_country(country) {
    SetLeftShield(country);
    SetRightShield(country);
    SetTitle(ViewText("CREATEVASSAL"));
    // Counted anew for the moment of opening, so it can differ from the row's list if the war or
    // the owners have changed since.
    const size_t count = ::GetReleasedProvinces(country, player).size();
    SetDescription(ViewText("VASSALPROVNUM", {{"NUMBER", IntToString(static_cast<int32_t>(count))}}));
    if (CFixedWindow* window = GetWindow()) {
        window->SetMoveable(false);
        const SGuiPoint at = window->GetPosition();
        window->SetPositionXY(at.x - 15, at.y);
    }
    BringToFront();
}

bool CVassalCreateionDialogDialogue::IsValid() const {
    // The base's own conditions come first. The country must also be in the database, so a missing
    // one makes the dialog invalid too.
    if (!CKT7Dialog::IsValid()) return false;
    const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(m_country) : nullptr;
    return country && country->GetNumOfProvinces() == 0;
}

void CVassalCreateionDialogDialogue::OnAgree() {
    // The mark is set before the command is posted, so the overview already knows of the release
    // when the command is carried out.
    if (COverviewView* overview = CurrentOverview(GetOwner())) overview->SetPendingVassal(m_country);
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CCreateVassalCommand>(m_country, m_player));
    Close();
}
