#include "ai/AISpyMinister.h"

CAISpyMinister::CAISpyMinister(CAIAgent& king) : CAIMinister(king) {}

CAISpyMinister::~CAISpyMinister() = default;
