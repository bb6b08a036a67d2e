#pragma once
// The builder: chooses the buildings the country constructs. For now it
// only stands in its place under the king; its choices come later.
#include "ai/AIMinister.h"

class CAIBuilder : public CAIMinister {
public:
    explicit CAIBuilder(CAIAgent& king);
    ~CAIBuilder() override;
};
