#include "history/HistoryIds.h"

#include "data/ObjectId.h"
#include "data/ReferenceObject.h"

void ReleaseHistoryIds(int32_t type, int32_t next) {
    // Only what is registered is visited: a counter may be near 2^31, and the
    // numbers below it are no list to walk.
    for (CReferenceObject* object : CollectRegisteredObjects(type)) {
        const int32_t number = object->GetId().GetNumber();
        if (number >= 1 && number < next) object->ReleaseId();
    }
}
