#include "military/UnitIds.h"

#include "data/ObjectId.h"

namespace {
int32_t g_nextUnitNumber = 1;
}  // namespace

CId CreateUnitId() { return CId(kUnitIdType, g_nextUnitNumber++); }

int32_t GetNextUnitNumber() { return g_nextUnitNumber; }

void SetNextUnitNumber(int32_t number) { g_nextUnitNumber = number < 1 ? 1 : number; }
