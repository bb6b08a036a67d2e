#pragma once
// The input and audio devices the system object makes.
#include "system/Input.h"
#include "system/Sound.h"
