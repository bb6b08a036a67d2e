/*
 * Fetches a key's text and formats it with the settings' variant.
 */
#include "map/MapText.h"

#include "rules/Settings.h"

std::string LocaliseMapText(const SSourceLocation& location, const std::string& key) {
    return FormatText(GetText(location, key), GetSettings().GetTextVariantKey());
}
