#pragma once
// The meta-server screen (view 5): the login to the lobby server, its chat
// channels and their users.
#include "frontend/FrontEndView.h"

class CMetaserverInterface : public CFrontEndView {
public:
    explicit CMetaserverInterface(CFrontEnd* owner);
    ~CMetaserverInterface() override;
};
