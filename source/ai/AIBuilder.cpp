#include "ai/AIBuilder.h"

CAIBuilder::CAIBuilder(CAIAgent& king) : CAIMinister(king) {}

CAIBuilder::~CAIBuilder() = default;
