#pragma once
// The agents below the king (ministers, the admiral, plans): each keeps the
// king it was made for and plays for the king's country.
#include "ai/AIAgent.h"

class CAIPeon : public CAIAgent {
public:
    explicit CAIPeon(CAIAgent& king);
    ~CAIPeon() override;

    CAIAgent* GetKing() override { return m_king; }

private:
    CAIAgent* m_king;
};
