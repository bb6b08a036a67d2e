#include "mapview/KT7MultipartArrow.h"

float CKT7MultipartArrow::GetHeight(float, float) const { return 0.0f; }
