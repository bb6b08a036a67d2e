#include "ai/AIExpansionMinister.h"

CAIExpansionMinister::CAIExpansionMinister(CAIAgent& king) : CAIMinister(king) {}

CAIExpansionMinister::~CAIExpansionMinister() = default;
