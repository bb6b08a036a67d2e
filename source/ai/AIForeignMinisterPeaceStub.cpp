// Stands in for the wartime pass until it is built: at war the minister
// sends nothing.
#include "ai/AIForeignMinister.h"

void CAIForeignMinister::WartimePass() {}
