#pragma once
// How a screen shows the messages the game sends: the in-game screen
// installs one as the message handler's presenter while it is entered. By
// its type's switches a message, in this order, opens a popup of its type's
// popup kind (a pause popup also pauses a single-player game that runs:
// the local player's pause command, only pausing), floats its "_MAP" text
// over its place on the map (its province, else the first valid tag's
// capital, else the second's; none: no text) and enters the screen's
// message log; the handler then writes its game.log line. A popup kind
// without a popup shows no popup; the rest goes on as usual.
#include "country/MessageHandler.h"

class CKT7Idler;

class CMessageDispatcher : public CMessagePresenter {
public:
    explicit CMessageDispatcher(CKT7Idler& screen) : m_screen(screen) {}

    void Present(const CMessage& message) override;

private:
    CKT7Idler& m_screen;
};
