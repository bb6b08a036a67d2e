/*
 * Hands out the build's KT7_SOURCE_DIR_PATH, the folder behind the KT7_SOURCE_DIR macro.
 */
#include "support/SourceDir.h"

namespace kt7_test {

const char* SourceDir() { return KT7_SOURCE_DIR_PATH; }

}  // namespace kt7_test
