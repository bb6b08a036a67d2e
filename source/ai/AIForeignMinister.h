#pragma once
// The foreign minister: the country's diplomacy, its war target and the
// declaration of war. For now it only stands in its place under the king;
// its choices come later.
#include "ai/AIMinister.h"

class CAIForeignMinister : public CAIMinister {
public:
    explicit CAIForeignMinister(CAIAgent& king);
    ~CAIForeignMinister() override;
};
