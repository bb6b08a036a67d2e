#include "frontend/FrontEnd.h"

std::unique_ptr<CIdler> MakeFrontEndScreen(CKT7Application& /*application*/) { return nullptr; }
