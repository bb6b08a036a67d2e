/*
 * Takes the country tag from the king and keeps his pointer.
 */
#include "ai/AIPeon.h"

CAIPeon::CAIPeon(CAIAgent& king) : CAIAgent(king.GetTag()), m_king(&king) {}

CAIPeon::~CAIPeon() = default;
