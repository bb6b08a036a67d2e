#include "map/Construction.h"

#include "data/Keywords.h"

bool CConstruction::IsMilitary() const { return m_type == KW_MILITARY_CONSTRUCTION; }
