#include "map/RebelManager.h"

#include <algorithm>

#include "data/ObjectId.h"
#include "map/Province.h"
#include "map/RebelType.h"

namespace {

// The highest number a rebel id takes; the save refuses counters beyond it.
constexpr int32_t kHighestRebelIdNumber = 0x7FFFFFFE;

}  // namespace

CId CRebelManager::NewRebelId() {
    const int32_t number = m_nextRebelId >= 1 && m_nextRebelId <= kHighestRebelIdNumber ? m_nextRebelId : 1;
    m_nextRebelId = number < kHighestRebelIdNumber ? number + 1 : 1;
    return CId(kRebelIdType, number);
}

CRebelManager& GetRebelManager() {
    static CRebelManager manager;
    return manager;
}
