#include "history/HistoryIds.h"

#include "data/ObjectId.h"
#include "data/ReferenceObject.h"

void ReleaseHistoryIds(int32_t type, int32_t next) {
    for (int32_t number = 1; number < next; ++number)
        if (CReferenceObject* object = FindObjectById(type, number)) object->ReleaseId();
}
