#include "chronicle/BackEndIdler.h"

std::unique_ptr<CIdler> MakeChronicleScreen(CKT7Application& /*application*/) { return nullptr; }
