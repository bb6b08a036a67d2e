#pragma once
// The selection model of a list box: an ordered set of options (rows of type
// T, each a COption) of which any number, or in single mode at most one, are
// selected. The choice observes its options; in single mode selecting one
// quietly deselects the others. Its own observers hear every change once.
// It never owns its options: it unsubscribes from them when it goes, and an
// option that goes first takes itself out of the choice.
#include <algorithm>
#include <vector>

#include "core/Exception.h"  // CChoiceException
#include "gui/Option.h"


template <class T>
class CChoiceClassObservable {};

template <class T>
using CChoiceObservable = CObservable<CChoiceObserver<T>, CChoiceClassObservable<T>>;

template <class T>
class CChoice : public CChoiceObservable<T>, public COptionObserver, public COptionHolder {
public:
    CChoice() = default;
    CChoice(const CChoice&) = delete;
    CChoice& operator=(const CChoice&) = delete;
    // Unsubscribes from the options still held, so that none tells a choice
    // that is gone.
    ~CChoice() override { RemoveAll(); }

    void AddOption(T* option) {
        m_options.push_back(option);
        option->AddObserver(this);
    }
    void AddOptionFirst(T* option) {
        m_options.insert(m_options.begin(), option);
        option->AddObserver(this);
    }
    // Before the option at that position (at the end past the last).
    void InsertOption(T* option, size_t position) {
        m_options.insert(m_options.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_options.size())), option);
        option->AddObserver(this);
    }
    // Removes the first entry of the option; unsubscribes from it even when
    // it was not held.
    void RemoveOption(T* option) {
        const auto found = std::find(m_options.begin(), m_options.end(), option);
        if (found != m_options.end()) m_options.erase(found);
        option->RemoveObserver(this);
    }
    void RemoveAll() {
        for (T* option : m_options) option->RemoveObserver(this);
        m_options.clear();
    }
    size_t GetOptionCount() const { return m_options.size(); }
    const std::vector<T*>& GetOptions() const { return m_options; }
    // The selected options in list order.
    std::vector<T*> GetSelected() const {
        std::vector<T*> selected;
        for (T* option : m_options)
            if (option->IsSelected()) selected.push_back(option);
        return selected;
    }
    // Refused (CChoiceException, nothing changed) while two or more options
    // are selected; switching never deselects by itself.
    void SetSingle(bool single) {
        if (GetSelected().size() >= 2)
            throw CChoiceException(222, "choice", "Error: Single Choice set while multiple choices selected.");
        m_single = single;
    }
    bool IsSingle() const { return m_single; }

    void OnSelected(COption& option) override {
        if (m_single) {
            for (T* other : m_options) other->SetSelected(false);
            option.SetSelected(true);
        }
        NotifyChanged();
    }
    void OnDeselected(COption&) override { NotifyChanged(); }
    void ForgetOption(COption& option) override {
        std::erase_if(m_options, [&option](T* held) { return static_cast<COption*>(held) == &option; });
    }

private:
    void NotifyChanged() {
        this->NotifyObservers([this](CChoiceObserver<T>* observer) { observer->OnChoiceChanged(*this); });
    }

    std::vector<T*> m_options;
    bool m_single = false;
};
