#include "ai/AIRequestBook.h"

#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "ai/AIRequest.h"

CAIRequestBook::CAIRequestBook(CAIKing& king) : m_king(king) {}

CAIRequestBook::~CAIRequestBook() {
    for (std::list<CAIRequest*>& queue : m_queues)
        for (CAIRequest* request : queue) delete request;
}

void CAIRequestBook::AddManpower(float amount) { m_pools[0] += amount; }

void CAIRequestBook::AddValueRequest(CAIPlan& /*plan*/, int32_t /*kind*/, float /*amount*/) {}

void CAIRequestBook::RequestArmy(CAIPlan& /*plan*/, float /*strength*/, CProvince* /*target*/, int32_t /*tag*/) {}

void CAIRequestBook::RequestFleet(CAIPlan& /*plan*/, float /*strength*/, int32_t /*transports*/, CProvince* /*target*/,
                                  int32_t /*tag*/) {}

void CAIRequestBook::AddBuildRequest(CAIPlan& /*plan*/, int32_t /*kind*/, CProvince* /*province*/) {}

void CAIRequestBook::QueueRequest(int32_t kind, CAIRequest& request) {
    m_queues[static_cast<size_t>(kind)].push_back(&request);
}

void CAIRequestBook::CancelRequests(CAIPlan& /*plan*/) {}

void CAIRequestBook::AddResourceHolder(int32_t /*kind*/, CAIPlan& /*plan*/) {}

void CAIRequestBook::ProcessRequests(int32_t /*kind*/) { (void)m_taking; (void)m_king; }
