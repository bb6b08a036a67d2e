/*
 * Loading a saved strategy passes over its keys, restoring neither list.
 */
#include "country/AIStrategy.h"

#include "data/Reader.h"

void CAIStrategy::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }
