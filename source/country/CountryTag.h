#pragma once
// The tag moved to the rules layer; this header goes once no file names it.
#include "rules/CountryTag.h"
