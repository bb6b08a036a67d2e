// The diplomacy view's tooltips, by the hovered widget's own name.
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "countryview/CultureTooltip.h"
#include "countryview/ViewText.h"
#include "diplomacyview/AISummary.h"
#include "diplomacyview/DiplomacyView.h"
#include "game/GameState.h"
#include "gui/FixedWindow.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameIdler.h"
#include "ingame/RelationEntry.h"
#include "map/ProvinceTexts.h"
#include "rules/AdvisorType.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"

namespace {

// Fills the tooltip record for whichever widget of the diplomacy pane the mouse is over. The
// widget's name picks one branch, which reads the player's country, the shown country or the
// hovered action row and writes into a local record; the texts are trimmed and copied out at the
// end. Widgets made from one type share its name, so that name comes first and the widget's own is
// the fallback. Where several widgets share a name, as the idea icons and action buttons do, the
// widget's address tells them apart.
const std::string& DiplomacyWidgetName(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}

}  // namespace

void CDiplomacyView::GetTooltip(STooltipData& record, const CGuiObject& widget) const {
    // The caller's record is blanked first, so an early return or a name without a branch leaves
    // an empty tooltip and not the previous one.
    record = STooltipData();
    STooltipData out;
    const std::string& name = DiplomacyWidgetName(widget);
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    if (name == "send_spy_button") {
        if (!player || player->GetEnvoys(3) < CFixedPoint(1000)) {
            record.header = ViewText("NO_SPIES_TO_SEND");
            return;
        }
    } else if (name == "button_diploaction") {
        // All action buttons carry the same name, so the row that owns this very widget is
        // searched for and supplies its own text.
        if (CListboxWidget* list = GetActionList())
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* item = dynamic_cast<CDiplomaticActionItem*>(row); item && item->OwnsWidget(&widget)) {
                    out = item->GetTooltip();
                    out.x = 220;
                    break;
                }
    } else if (!shown) {
        // The branches below use the shown country without testing it, so this test has to stay
        // ahead of them. The two branches above do not need that country.
        return;
    } else if (name == "ideas_small") {
        const std::vector<const CIdea*>& ideas = shown->GetIdeas();
        // Icon i stands for idea i. With 5 ideas, hovering the icon at index 7 matches no idea and
        // the tooltip stays empty.
        for (int32_t i = 0; i < kIdeaIcons; ++i)
            if (m_ideaIcons[i] == &widget && static_cast<size_t>(i) < ideas.size()) {
                const CIdea* idea = ideas[static_cast<size_t>(i)];
                if (idea && idea->IsValid()) {
                    out.header = idea->GetDisplayName();
                    out.text = idea->GetEffectsText();
                }
            }
    } else if (name == "administration_stars" || name == "diplomacy_stars" || name == "warfare_stars") {
        if (const CMonarch* monarch = shown->GetMonarch()) {
            if (name == "administration_stars") {
                out.header = ViewText("COURT_ADM", {{"VALUE", std::to_string(monarch->GetADM())}});
                out.text = monarch->GetADMEffectsText();
            } else if (name == "diplomacy_stars") {
                out.header = ViewText("COURT_DIP", {{"VALUE", std::to_string(monarch->GetDIP())}});
                out.text = monarch->GetDIPEffectsText();
            } else {
                out.header = ViewText("COURT_MIL", {{"VALUE", std::to_string(monarch->GetMIL())}});
                out.text = monarch->GetMILEffectsText();
            }
        }
    } else if (name == "religion_icon") {
        if (const CReligion* religion = shown->GetReligion()) {
            out.header = religion->GetDisplayName();
            out.text = religion->GetCountryModifier().GetEffectsText();
        }
    } else if (name == "advisor_1" || name == "advisor_2" || name == "advisor_3") {
        // The last digit gives a zero-based index: "advisor_3" becomes '3' - '1' = 2. An index
        // past the end of the list, or a null entry, leaves the tooltip empty.
        const size_t n = static_cast<size_t>(name.back() - '1');
        const std::vector<CAdvisor*>& advisors = shown->GetAdvisors();
        if (n < advisors.size() && advisors[n]) {
            const CAdvisor& advisor = *advisors[n];
            out.header = advisor.GetName() + "\n" + (advisor.GetType() ? advisor.GetType()->GetDisplayName() : "") +
                         ": " + std::to_string(advisor.GetSkill());
        }
    } else if (name == "label_relation" || name == "label_relation_value") {
        // This is the player's relation towards the shown country, so it needs both; without a
        // player country the text stays empty.
        if (player) {
            out.header = FormatRelationChange(player->GetMonthlyRelationChange(m_shownCountry));
            out.text = player->GetRelationChangeText(m_shownCountry);
        }
    } else if (name == "label_fog") {
        if (const CGovernment* government = shown->GetGovernment()) {
            out.header = "\xA7Y" + government->GetDisplayName() + "\xA7W\n";
            // The next election is the last one plus the duration: last held in 1450 with a
            // duration of 4 gives 1454. A government with a duration of 0 gets no election line.
            if (government->GetDuration() > 0) {
                CKT7Date next = shown->GetLastElection();
                next.AddYears(government->GetDuration());
                out.header += ViewText("NEXT_ELECTION") + ": \xA7Y" + next.ToDisplayString() + "\xA7W\n";
            }
            out.header += government->GetTooltip(*shown);
        }
    } else if (name == "label_ruler") {
        out.header = ViewText("INAUGURATED_ON", {{"DATE", shown->GetMonarchStartDate().ToDisplayString()}}) + " ";
        if (shown->IsExcommunicated()) {
            out.header += ViewText("EXCOMMUNICATED");
            out.text = ViewText("EXCOMMUNICATED_DESC");
        }
    } else if (name == "label_culture") {
        BuildCultureTooltip(*shown, "THEIR_PRIMARY_CULTURE", "THEIR_SECONDARY_CULTURE", out.header, out.text);
    } else if (name == "countryshield") {
        // The shield has a tooltip only while the AI view is switched on.
        if (GetGameState() && GetGameState()->IsAIViewOn()) out.header = AISummaryText(*shown);
    }
    record.header = TrimProvinceText(out.header);
    record.text = TrimProvinceText(out.text);
    record.x = out.x;
}
