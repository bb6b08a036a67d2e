#pragma once
// The tag value lives with the scripting layer, which names countries in its
// scopes below the rules; the rules keep including it under this name.
#include "script/CountryTag.h"
