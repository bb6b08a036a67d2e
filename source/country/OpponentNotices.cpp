#include "country/OpponentNotices.h"

void NotifyProvinceLost(CCountry&, CProvince&) {}
