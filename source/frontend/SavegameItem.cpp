/*
 * Builds one row of the saved-game list from a file's name and the first entries of its text, and
 * forwards clicks and transfer events to the set-up screen. The constructor writes the title and
 * an empty shield before ReadHead opens the file, so a failed read still leaves a row to show.
 * ReadHead fills in the date, then the country, and only then starts listening to the shield.
 */
#include "frontend/SavegameItem.h"

#include <algorithm>
#include <cmath>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "frontend/GameSetup.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"

std::string SavegameTitle(const std::string& fileName) {
    const size_t extension = fileName.find(".kt7");
    return extension == std::string::npos ? fileName : fileName.substr(0, extension);
}

// The share is cut, not rounded, so 0.999 shows 99 and a running transfer does not claim 100
// early. The clamp keeps very large values within what the integer cast can hold.
std::string SaveProgressText(float fraction, bool done) {
    const double percent = std::trunc(static_cast<double>(fraction) * 100.0);
    const auto value = static_cast<int32_t>(std::clamp(percent, -1.0e9, 1.0e9));
    return std::string(done ? "\xA7G" : "\xA7Y") + ViewText("SAVE_PROG", {{"VALUE", std::to_string(value)}}) + "\xA7W";
}

CSavegameItem::CSavegameItem(CGui* gui, const std::string& fileName, const std::string& folder, CGameSetup& screen)
    : CStandardlistboxItem(gui, nullptr, "savegameentry"),
      m_fileName(fileName),
      m_screen(&screen),
      m_glue(this, &CSavegameItem::OnSelect) {
    CFixedWindow* window = GetWindow();
    if (window)
        if (CInstantTextBox* title = window->GetInstantTextBox("title")) title->SetText(SavegameTitle(fileName));
    // No country until the save names one.
    if (CButton* shield = GetShield()) shield->SetValue(CCountryTag().GetIndex());
    // Read as it lies: listing a save changes nothing about its file.
    ReadHead(folder + fileName);
}

// The glue is a member of the row, so the shield must forget it before the row goes. The flag is
// false when ReadHead stopped before attaching it.
CSavegameItem::~CSavegameItem() {
    if (m_shieldObserved)
        if (CButton* shield = GetShield()) shield->RemoveObserver(&m_glue);
}

CCheckBox* CSavegameItem::GetCheckBox() const { return GetWindow() ? GetWindow()->GetCheckBox("save_game") : nullptr; }

CButton* CSavegameItem::GetShield() const { return GetWindow() ? GetWindow()->GetButton("shield") : nullptr; }

void CSavegameItem::ReadHead(const std::string& path) {
    try {
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(path, CFile::KIND_TEXT, false)),
                       "UNNAMED_SESSION");
        if (!reader.NextToken()) return;
        m_date.FromText(reader.GetValueToken().GetText());
        if (CFixedWindow* window = GetWindow())
            if (CInstantTextBox* date = window->GetInstantTextBox("date")) date->SetText(m_date.ToDisplayString());
        // The second entry must be the player's. Otherwise the row keeps its date, but the shield
        // gets no observer and its clicks do not reach OnSelect.
        if (!reader.NextToken() || reader.GetKeyToken().GetType() != KW_PLAYER) return;
        if (HasCountryDatabase()) m_country = GetCountryDatabase()->FindTag(reader.GetValueToken().GetText());
        CButton* shield = GetShield();
        if (!shield) return;
        if (m_country.IsValid()) shield->SetValue(m_country.GetIndex());
        shield->AddObserver(&m_glue);
        m_shieldObserved = true;
    } catch (const CException&) {
        // An unreadable save keeps its title (and what was read before).
    } catch (const std::exception&) {
    }
}

// Once the row is chosen and its country known, a click picks that country by its capital, and
// does nothing if there is none. Every other click goes to the check box.
void CSavegameItem::OnSelect() {
    if (m_chosen && m_country.IsValid()) {
        CCountry* country = GetCountry(m_country);
        CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
        if (!capital) return;
        m_screen->PickSavedCountry(*capital);
        return;
    }
    CCheckBox* box = GetCheckBox();
    // A box that is already checked is left alone, so the screen is not told twice about the same
    // choice.
    if (!box || box->IsChecked()) return;
    box->Check();
    m_screen->OnSaveGameChecked(*box);
}

CSetupSaveHandler::CSetupSaveHandler(CGameSetup& screen) : m_screen(&screen) {
    // The fixed id is taken only while no other object holds it.
    if (!FindObjectById(kLargefileHandlerId)) SetId(kLargefileHandlerId);
}

void CSetupSaveHandler::OnProgress(int32_t machineId, float progress, bool done) {
    m_screen->OnTransferProgress(machineId, progress, done);
}

void CSetupSaveHandler::OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) {
    m_screen->OnIncomingTransfer(std::move(created), transfer);
}

CSession* CSetupSaveHandler::GetSession() { return m_screen->GetSession(); }
