/*
 * Hands the king on to the peon base and adds no state.
 */
#include "ai/AIMinister.h"

CAIMinister::CAIMinister(CAIAgent& king) : CAIPeon(king) {}

CAIMinister::~CAIMinister() = default;
