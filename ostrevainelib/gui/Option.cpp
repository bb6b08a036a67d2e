/*
 * Changes the selection flag before telling observers, so a handler that asks the option sees its
 * new state, and has holders drop a dying option.
 */
#include "gui/Option.h"

COption::~COption() {
    NotifyObservers([this](COptionObserver* observer) {
        if (auto* holder = dynamic_cast<COptionHolder*>(observer)) holder->ForgetOption(*this);
    });
}

void COption::Select() {
    m_selected = true;
    NotifyObservers([this](COptionObserver* observer) { observer->OnSelected(*this); });
}

void COption::Deselect() {
    m_selected = false;
    NotifyObservers([this](COptionObserver* observer) { observer->OnDeselected(*this); });
}
