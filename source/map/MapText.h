#pragma once
// The localised display text of a key, in the user's text options.
#include <string>

#include "system/Log.h"
#include "text/TextFormat.h"

std::string LocaliseMapText(const SSourceLocation& location, const std::string& key);
