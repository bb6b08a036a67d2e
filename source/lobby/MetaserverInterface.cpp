#include "lobby/MetaserverInterface.h"

CMetaserverInterface::CMetaserverInterface(CFrontEnd* owner) : CFrontEndView(owner) {}

CMetaserverInterface::~CMetaserverInterface() = default;
