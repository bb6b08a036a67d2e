#pragma once
// The spy minister: sends the country's spies against hostile countries.
// For now it only stands in its place under the king; its choices come
// later.
#include "ai/AIMinister.h"

class CAISpyMinister : public CAIMinister {
public:
    explicit CAISpyMinister(CAIAgent& king);
    ~CAISpyMinister() override;
};
