#pragma once
// The base of the standing ministers the king makes at its start that are
// not plans (builder, expansion, financial, foreign and spy ministers): an
// agent that knows its king and answers as a minister.
#include "ai/AIPeon.h"

class CAIMinister : public CAIPeon {
public:
    explicit CAIMinister(CAIAgent& king);
    ~CAIMinister() override;

    CAIMinister* AsMinister() override { return this; }
    bool IsMinister() const override { return true; }
};
