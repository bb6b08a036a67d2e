/*
 * Fetches a localised text, fills its named placeholders with plain strings and renders it for the
 * player's text variant; decimals go through a fixed-format helper.
 */
#include "countryview/ViewText.h"

#include "core/Conversions.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

std::string ViewText(const std::string& key, const ViewTextValues& values) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    for (const auto& [name, value] : values) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

std::string ViewDecimal(float value, int decimals) { return FloatToStringFixed(value, decimals); }
