#include "country/ActiveMission.h"

#include "data/Reader.h"

void CActiveMission::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }
