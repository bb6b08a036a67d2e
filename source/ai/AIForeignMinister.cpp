#include "ai/AIForeignMinister.h"

CAIForeignMinister::CAIForeignMinister(CAIAgent& king) : CAIMinister(king) {}

CAIForeignMinister::~CAIForeignMinister() = default;
