// The local player's merchants sent out by the computer.
#include "country/Country.h"

void CCountry::AutoSendMerchant() {}
