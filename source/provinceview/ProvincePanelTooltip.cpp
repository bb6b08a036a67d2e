// The panel's tooltips: the capital's two controls explain the rules of
// moving the capital; every other widget goes to the pane or page that
// holds it.
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "core/Conversions.h"
#include "gui/GuiType.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "provinceview/ProvincePanel.h"
#include "diplomacyview/DiplomacyView.h"
#include "diplomacyview/SpyView.h"
#include "provinceview/SubProvinceView.h"
#include "provinceview/ViewHelpers.h"
#include "rules/Defines.h"
#include "text/TextFormat.h"

// Fills the hint for moving the capital. The long text stays the same, while the header names the
// first rule that stands in the way, so the order of the tests decides which reason the player
// sees when several apply.
void CProvincePanel::GetMoveCapitalTooltip(STooltipData& record) const {
    record = STooltipData();
    const CDefines* defines = GetDefines();
    // The define is held in thousandths, so a raw 200000 gives a cost of 200. Without defines both
    // the cost and the stability change are 0.
    const float cost = defines ? static_cast<float>(defines->GetEconomyValue(29).GetRaw()) / 1000.0f : 0.0f;
    // The stability the move costs, as the change it makes (1.000: -1).
    const int32_t stability =
        defines ? static_cast<int32_t>(static_cast<double>(defines->GetEconomyValue(28).GetRaw()) / -1000.0) : 0;
    const auto costText = [&](const char* key) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
        text.AddString("MONEY", FloatToStringFixed(cost, 0) + kProvinceTextMoney);
        text.AddString("STABILITY", IntToString(stability));
        return RenderProvinceText(text);
    };
    record.text = ViewKey("MOVE_CAPITAL_LONG");
    record.header = ViewKey("MOVE_CAPITAL_SHORT");
    const CCountryTag tag = m_screen.GetPlayerTag();
    const CCountry* player = tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
    // With no valid player country or no selected province the rules cannot be tested, and the
    // general texts set above remain.
    if (!player || !m_province) return;
    const CProvince* capital = ViewProvince(player->GetCapital());
    const COwnerArea* area = player->GetCapitalArea();
    if (!m_province->HasCore(tag)) {
        record.header = ViewKey("MOVE_CAPITAL_SHORT_CORE");
    } else if (static_cast<float>(player->GetTreasury().GetRaw()) / 1000.0f < cost ||
               player->GetStability().GetRaw() <= (-3 - stability) * 1000) {
        // Either shortage leads here. With a stability change of -1 the limit is (-3 + 1) * 1000 =
        // -2000, so a country at stability -2 or lower gets this header even with a full treasury.
        record.header = costText("MOVE_CAPITAL_SHORT_MONEY");
    } else if (player->GetNumOfRevolts() > 0) {
        record.header = ViewKey("MOVE_CAPITAL_TOO_UNSTABLE");
    } else if (player->IsAtWar()) {
        // The move waits for peace: the button says so, and so does this.
        record.header = ViewKey("MOVE_CAPITAL_AT_WAR");
    } else if (capital && m_province->GetContinent() != capital->GetContinent() && area &&
               area->GetProvinces().size() > 1) {
        // Reached only if the province lies on another continent than the capital and the
        // capital's area holds more than one province. An unknown capital or area skips this rule.
        record.header = ViewKey("MOVE_CAPITAL_NO_SUPPORT");
    } else {
        // No rule stands in the way: the price is appended to the short header, where the other
        // branches replace it.
        record.header += costText("MOVE_CAPITAL_COST");
    }
}

// The widget's type is tested before its tag, so the two capital controls get their own texts
// whatever tag they carry.
void CProvincePanel::GetWidgetTooltip(STooltipData& record, const CGuiObject& widget) {
    const std::string& type = ViewTypeName(widget);
    const std::string& tag = widget.GetTag();
    if (type == "have_capital") {
        record = STooltipData();
        record.header = ViewKey("MOVE_CAPITAL_CURRENT");
    } else if (type == "move_capital") {
        GetMoveCapitalTooltip(record);
    } else if (tag == "diplomacy_view") {
        m_diplomacy->GetTooltip(record, widget);
    } else if (tag == "spy_view") {
        m_spies->GetTooltip(record, widget);
    } else if (tag == "colony_view") {
        GetColonyPane().GetTooltip(record, widget);
    } else {
        // A widget that no branch above claims is left to the current page, so the slot at the
        // current index must hold one.
        m_subViews[static_cast<size_t>(m_currentSubView)]->GetTooltip(record, widget);
    }
}
