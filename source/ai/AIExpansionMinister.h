#pragma once
// The expansion minister: sends the country's colonists. For now it only
// stands in its place under the king; its choices come later.
#include "ai/AIMinister.h"

class CAIExpansionMinister : public CAIMinister {
public:
    explicit CAIExpansionMinister(CAIAgent& king);
    ~CAIExpansionMinister() override;
};
