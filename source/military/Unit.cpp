#include "military/Unit.h"

#include "data/Reader.h"

void CUnit::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }
