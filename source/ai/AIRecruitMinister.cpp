#include "ai/AIRecruitMinister.h"

CAIRecruitMinister::CAIRecruitMinister(CAIAgent& king) : CAIPlan(king) {}

CAIRecruitMinister::~CAIRecruitMinister() = default;

void CAIRecruitMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}
