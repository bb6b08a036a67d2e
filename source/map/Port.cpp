/*
 * Turns down a click on a port: unlinks it, clears its mark and returns false.
 */
#include "map/Port.h"

bool CPort::Select(CSelection& selection) {
    selection.Unlink(*this);
    SetSelected(false);
    return false;
}
