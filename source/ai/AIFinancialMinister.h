#pragma once
// The financial minister: places the country's merchants in centres of
// trade. For now it only stands in its place under the king; its choices
// come later.
#include "ai/AIMinister.h"

class CAIFinancialMinister : public CAIMinister {
public:
    explicit CAIFinancialMinister(CAIAgent& king);
    ~CAIFinancialMinister() override;
};
