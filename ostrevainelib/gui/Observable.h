#pragma once
// Observables: a widget (or any other subject) keeps a list of observers and
// tells each of them, in registration order, when something happens to it.
// The list is an engine list: a removal while the list is being notified only
// marks the entry, so an observer may remove itself (or another) during its
// own call and the notification walks on safely. The same observer may be
// registered twice: it is then told twice, and each removal takes one entry.
// The observable never owns its observers; its destructor frees the entries
// without telling anybody.
#include <cstddef>

#include "core/List.h"

// The empty base of observer templates.
class TObserver {
public:
    virtual ~TObserver() = default;
};

// The interface of an observable of observers of type TObserverType; the
// second argument names the class-wide observable of the same family, which
// no part of the system makes.
template <class TObserverType, class TClass = void>
class TObservable {
public:
    using CNode = typename CList<TObserverType*>::SNode;

    virtual ~TObservable() = default;
    // Appends the observer at the end of the list; returns its entry.
    virtual CNode* AddObserver(TObserverType* observer) = 0;
    // Removes the first entry holding the observer; false when it is not registered.
    virtual bool RemoveObserver(TObserverType* observer) = 0;
    virtual TClass* GetClassObservable() const { return nullptr; }
};

template <class TObserverType, class TClass = void>
class CObservable : public TObservable<TObserverType, TClass> {
public:
    using typename TObservable<TObserverType, TClass>::CNode;

    CObservable() = default;
    // An observable's observers stay with it: a copy starts without any.
    CObservable(const CObservable&) : CObservable() {}
    CObservable& operator=(const CObservable&) { return *this; }

    CNode* AddObserver(TObserverType* observer) override { return m_observers.PushBack(observer); }
    bool RemoveObserver(TObserverType* observer) override { return m_observers.RemoveValue(observer); }
    size_t GetObserverCount() const { return static_cast<size_t>(m_observers.GetCount()); }

protected:
    // Calls f(observer) for each observer, head to tail.
    template <class F>
    void NotifyObservers(F&& f) {
        CListWalk<TObserverType*> walk(m_observers);
        for (TObserverType* observer : m_observers)
            if (observer) f(observer);
    }

private:
    CList<TObserverType*> m_observers;
};
