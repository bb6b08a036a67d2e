#pragma once
// The headers most test sources include: GoogleTest and the standard
// library's common parts. Compiled once and handed to every test program (see
// tests/CMakeLists.txt); each test source still includes what it uses, so it
// builds the same without it. The engine's own headers stay out: with them the
// header took longer to load than it saved.
#include "support/SourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
