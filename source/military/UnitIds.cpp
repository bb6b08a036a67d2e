/*
 * Gives out unit ids from one process-wide counter and takes back the ids read from a save,
 * raising the counter so that a new id cannot repeat a registered one. SetNextUnitNumber
 * overwrites the counter, even with a lower number.
 */
#include "military/UnitIds.h"

#include "data/ObjectId.h"
#include "data/ReferenceObject.h"
#include "system/Log.h"

namespace {
int32_t g_nextUnitNumber = 1;
}  // namespace

CId CreateUnitId() { return CId(kUnitIdType, g_nextUnitNumber++); }

int32_t GetNextUnitNumber() { return g_nextUnitNumber; }

void SetNextUnitNumber(int32_t number) { g_nextUnitNumber = number < 1 ? 1 : number; }

void RegisterSavedUnitId(CReferenceObject& object, const std::string& name) {
    const CId id = object.GetId();
    if (id.IsNull()) return;
    const bool unitType = id.GetType() == kUnitIdType;
    if (unitType && !IsPassableSavedNumber(id.GetNumber())) {
        LogLine(LOG_ERROR, "unit", 4) << "Unit '" << name << "' saved with id " << id.GetNumber()
                                      << ", outside 1 .. 2147483645; the id is not taken";
        return;
    }
    if (FindObjectById(id)) {
        LogLine(LOG_ERROR, "unit", 5) << "Unit '" << name << "' saved with id " << id.GetNumber() << " of type "
                                      << id.GetType() << ", which another object holds; the id is not taken";
        return;
    }
    object.SetId(id);
    // With the counter at 10, a saved 25 moves it to 26 and a saved 4 leaves it alone.
    if (unitType && id.GetNumber() >= g_nextUnitNumber) g_nextUnitNumber = id.GetNumber() + 1;
}
