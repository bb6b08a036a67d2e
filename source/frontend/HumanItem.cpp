/*
 * Builds and maintains one player's row in a list: a name text, a country shield and optional kick
 * and ban buttons. The widgets are looked up by name on each use, and a missing window or widget
 * is tolerated. A shield click comes in through m_shieldGlue and ends in the front end centring on
 * the capital.
 */
#include "frontend/HumanItem.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "frontend/FrontEnd.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "map/Province.h"

CHumanItem::CHumanItem(CGui* gui, C2dObject* parent, const SPlayerInfo& player, const std::string& windowType,
                       CFrontEnd* frontEnd)
    : CStandardlistboxItem(gui, parent, windowType),
      m_player(player),
      m_shieldGlue(this, &CHumanItem::OnShieldClicked),
      m_frontEnd(frontEnd) {
    if (CButton* shield = GetShield()) shield->AddObserver(&m_shieldGlue);
}

// The glue is a member of this row, so it must leave the button before it is destroyed.
CHumanItem::~CHumanItem() {
    if (CButton* shield = GetShield()) shield->RemoveObserver(&m_shieldGlue);
}

CButton* CHumanItem::GetShield() const { return GetWindow() ? GetWindow()->GetButton("player_shield") : nullptr; }

CButton* CHumanItem::GetKickButton() const { return GetWindow() ? GetWindow()->GetButton("button_kick") : nullptr; }

CButton* CHumanItem::GetBanButton() const { return GetWindow() ? GetWindow()->GetButton("button_ban") : nullptr; }

void CHumanItem::SetName(const std::string& text) {
    if (CInstantTextBox* box = GetWindow() ? GetWindow()->GetInstantTextBox("name") : nullptr) box->SetText(text);
}

std::string CHumanItem::GetShownName() const {
    const CInstantTextBox* box = GetWindow() ? GetWindow()->GetInstantTextBox("name") : nullptr;
    return box ? box->GetText() : std::string();
}

void CHumanItem::SetCountry(const SPlayerInfo& player) {
    // Only the tag is copied into the stored record; the name on display comes from the argument.
    // An invalid tag gives the shield the value -1.
    m_player.tag = player.tag;
    if (CButton* shield = GetShield()) shield->SetValue(player.tag.IsValid() ? player.tag.GetIndex() : -1);
    SetName(player.name + " (" + (player.tag.IsValid() ? player.tag.GetName() : std::string()) + ")");
}

void CHumanItem::OnShieldClicked() {
    if (!m_frontEnd || !m_player.tag.IsValid()) return;
    const CCountry* country = GetCountry(m_player.tag);
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    if (capital) m_frontEnd->CentreOnProvince(*capital);
}
