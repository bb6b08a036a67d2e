/*
 * Builds the two strings of a culture tooltip from a country's primary culture, its group and its
 * accepted cultures; a country without a primary culture or group gets empty names and no group
 * list.
 */
#include "countryview/CultureTooltip.h"

#include "country/Country.h"
#include "countryview/ViewText.h"
#include "rules/Culture.h"

namespace {

// The line break comes first, so a line can be appended straight to a heading or to another
// culture's line.
std::string CultureLine(const CCulture& culture) { return "\n  \xA7Y" + culture.GetName() + "\xA7W"; }

}  // namespace

void BuildCultureTooltip(const CCountry& country, const char* primaryKey, const char* acceptedKey,
                         std::string& header, std::string& text) {
    const CCulture* culture = country.GetPrimaryCulture();
    const CCultureGroup* group = culture ? culture->GetGroup() : nullptr;
    const std::string groupName = group ? group->GetName() : std::string();
    header = ViewText(primaryKey, {{"CULTURE", culture ? culture->GetName() : std::string()}, {"GROUP", groupName}});
    if (group && group->GetUnionTag().IsValid() && group->GetUnionTag() == country.GetTag())
        header += " " + ViewText("UNION_TAG_DESC", {{"COUNTRY", country.GetTag().GetName()}, {"GROUP", groupName}});
    std::string others;
    if (group)
        for (const auto& member : group->GetCultures())
            if (member && member.get() != culture) others += CultureLine(*member);
    text.clear();
    if (!others.empty()) text = ViewText("same_culture_group") + others;
    // This list is not filtered by group, so an accepted culture of the primary group stands in
    // both lists.
    if (!country.GetAcceptedCultures().empty()) {
        text += "\n" + ViewText(acceptedKey);
        for (const CCulture* accepted : country.GetAcceptedCultures())
            if (accepted) text += CultureLine(*accepted);
    }
}
