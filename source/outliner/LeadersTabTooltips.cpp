// The leaders tab of the country panel: why the ruler may or may not lead an
// army, what recruiting each kind of leader costs or why it is refused, and
// the sources of the navy and army traditions.
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/Monarch.h"
#include "gui/TooltipData.h"
#include "outliner/TooltipCases.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "text/TextFormat.h"

namespace {

// Both keys come from the one stem: "CONVERT_RULER" reads "CONVERT_RULER_IRO" for the header and
// "CONVERT_RULER_DRO" for the text, so a new stem needs both texts.
void KeyPair(STooltipData& record, const std::string& stem) {
    record.header = TooltipKeyText((stem + "_IRO").c_str());
    record.text = TooltipKeyText((stem + "_DRO").c_str());
}

// The first reason that holds is the one shown. The union test stands before the null test, so it
// answers even for a country without a ruler.
void RulerToGeneralTooltip(STooltipData& record, const CCountry& country) {
    if (country.CanConvertKing()) return KeyPair(record, "CONVERT_RULER");
    const CMonarch* ruler = country.GetMonarch();
    // The refusals' numbers do not follow the order of the tests.
    if (country.IsLesserInUnion()) return KeyPair(record, "CONVERT_RULER_NOT_POSSIBLE_4");
    // The tests below read the ruler. Without one, or when none of them holds, the record stays as
    // it came.
    if (!ruler) return;
    if (ruler->GetLeader()) return KeyPair(record, "CONVERT_RULER_NOT_POSSIBLE");
    if (ruler->IsFemale()) return KeyPair(record, "CONVERT_RULER_NOT_POSSIBLE_2");
    if (ruler->IsRegent()) return KeyPair(record, "CONVERT_RULER_NOT_POSSIBLE_3");
}

// One row of the table that drives RecruitTooltip: shortage is a whole text key, while stem still
// needs its "_IRO" or "_DRO" ending.
struct SRecruitButton {
    const char* type;
    bool needsIdea;
    int32_t envoyKind;
    const char* shortage;
    int32_t leaderKind;
    const char* stem;
};
constexpr SRecruitButton kRecruitButtons[] = {
    {"button_recruit_explorer", true, 0, "RECRUIT_NO_COLONISTS", 3, "RECRUIT_EXPLORER"},
    {"button_recruit_conquistador", true, 0, "RECRUIT_NO_COLONISTS", 2, "RECRUIT_CONQUISTADOR"},
    {"button_recruit_admiral", false, 4, "RECRUIT_NO_DIPLOMATS", 1, "RECRUIT_ADMIRAL"},
    {"button_recruit_general", false, 4, "RECRUIT_NO_DIPLOMATS", 0, "RECRUIT_GENERAL"},
};

// The tests run from idea to envoy to money, and the first that fails gives the only reason shown.
void RecruitTooltip(STooltipData& record, const CCountry& country, const SRecruitButton& button) {
    if (button.needsIdea) {
        bool mayExplore = false;
        // One idea that allows exploring is enough; null entries are passed over.
        for (const CIdea* idea : country.GetIdeas()) mayExplore = mayExplore || (idea && idea->MayExplore());
        if (!mayExplore) {
            record.header = TooltipKeyText("RECRUIT_NO_IDEA");
            return;
        }
    }
    // A whole envoy is needed: exactly one passes.
    if (country.GetEnvoys(button.envoyKind) < CFixedPoint(1000)) {
        record.header = TooltipKeyText(button.shortage);
        return;
    }
    const CFixedPoint cost = country.GetLeaderRecruitCost(button.leaderKind);
    // A treasury equal to the cost is enough.
    const bool affordable = !(country.GetTreasury() < cost);
    TextSubstitutionList text =
        GetText(KT7_TEXT_LOCATION, affordable ? (std::string(button.stem) + "_IRO").c_str() : "RECRUIT_CANT_AFFORD");
    // One decimal of the cost held as a float: 12.35 lies just above, 12.4.
    AddTooltipValue(text, "COST", FloatToStringFixed(TooltipFloat(cost.GetRaw()), 1));
    record.header = TooltipFormat(text);
    // The refusal for want of money has a header only, though its cost is filled in as well.
    if (affordable) record.text = TooltipKeyText((std::string(button.stem) + "_DRO").c_str());
}

// The header joins three parts in order: the sources of the tradition, the explaining text, then
// the sources of its decay.
void TraditionTooltip(STooltipData& record, const CCountry& country, bool navy) {
    const CModifier& modifier = country.GetTotalModifier();
    const CFixedPoint one(1000);
    record.header = modifier.GetSourcesText(navy ? MODIFIER_NAVY_TRADITION : MODIFIER_ARMY_TRADITION, one) +
                    TooltipKeyText(navy ? "NAVY_TRADITION_IRO" : "ARMY_TRADITION_IRO") +
                    modifier.GetSourcesText(navy ? MODIFIER_NAVY_TRADITION_DECAY : MODIFIER_ARMY_TRADITION_DECAY, one);
    record.text = TooltipKeyText(navy ? "NAVY_TRADITION_DRO" : "ARMY_TRADITION_DRO");
}

}  // namespace

// True means that the widget belongs to this tab, even when there is no player country and the
// record is left untouched. False means that none of the cases here matched.
bool BuildLeadersTabTooltip(STooltipData& record, const std::string& type, const CInGameIdler& screen) {
    const CCountry* country = TooltipPlayer(screen);
    if (type == "button_makerulergeneral") {
        if (country) RulerToGeneralTooltip(record, *country);
        return true;
    }
    for (const SRecruitButton& button : kRecruitButtons)
        if (type == button.type) {
            if (country) RecruitTooltip(record, *country, button);
            return true;
        }
    if (type == "navaltradition_value" || type == "landtradition_value") {
        if (country) TraditionTooltip(record, *country, type == "navaltradition_value");
        return true;
    }
    return false;
}
