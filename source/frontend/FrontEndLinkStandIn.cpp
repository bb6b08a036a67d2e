// Until the front end's own operations land: the views' calls link.
#include "frontend/FrontEnd.h"

void CFrontEnd::ShowView(int32_t /*index*/) {}
