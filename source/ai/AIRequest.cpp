#include "ai/AIRequest.h"

CAIRequest::CAIRequest(int32_t kind, CAIPlan* owner) : m_kind(kind), m_owner(owner) {}

CAIRequest::~CAIRequest() = default;
