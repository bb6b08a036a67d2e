#include "ai/AIReligionMinister.h"

CAIReligionMinister::CAIReligionMinister(CAIAgent& king) : CAIPlan(king) {}

CAIReligionMinister::~CAIReligionMinister() = default;

void CAIReligionMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}
