#pragma once
// The spy minister: every week or two it looks over the hostile countries
// and sends one spy, on the action and against the province with the best
// expected effect it can afford, paid from the king's spendable money and
// ordered with the ordinary send-spy order. It keeps nothing between its
// thinks.
#include "ai/AIMinister.h"

class CAISpyMinister : public CAIMinister {
public:
    explicit CAISpyMinister(CAIAgent& king);
    ~CAISpyMinister() override;

    // The agent's start, a think the next day.
    void Start() override;
    // The next think in 7 to 13 days (one draw); then, with a whole spy at
    // hand and the envoys not held back, at most one spy sent.
    void Think() override;
};
