#pragma once
// The opponents weigh in single-precision floats: a game value in
// thousandths becomes value / 1000.
#include "core/FixedPoint.h"

inline float AIFloat(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }
