/*
 * Answers key tests from an event's stored code and message, some of them together with the Shift
 * and Control state asked for at the moment of the test, and turns key names into events. It also
 * keeps the mouse's observer lists: while a notification runs, removal just marks a node, and the
 * outermost notification erases the marked ones when it ends.
 */
#include "system/Input.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a source can be installed even while other
// static objects are being set up.
std::function<SKeyModifiers()>& ModifierSource() {
    static std::function<SKeyModifiers()> source;
    return source;
}

}  // namespace

void SetKeyModifierSource(std::function<SKeyModifiers()> source) { ModifierSource() = std::move(source); }

SKeyModifiers GetKeyModifiers() {
    const auto& source = ModifierSource();
    return source ? source() : SKeyModifiers{};
}

bool CKeyEvent::IsLeft() const {
    const SKeyModifiers held = GetKeyModifiers();
    return m_key == 37 && !held.control && !held.shift;
}

bool CKeyEvent::IsRight() const {
    const SKeyModifiers held = GetKeyModifiers();
    return m_key == 39 && !held.control && !held.shift;
}

// The message test matters because 37 is also the character code of the percent sign, which a
// character event may carry while Shift is held.
bool CKeyEvent::IsShiftLeft() const { return m_key == 37 && !IsCharacter() && GetKeyModifiers().shift; }
bool CKeyEvent::IsShiftRight() const { return m_key == 39 && !IsCharacter() && GetKeyModifiers().shift; }
bool CKeyEvent::IsControlLeft() const { return m_key == 37 && GetKeyModifiers().control; }
bool CKeyEvent::IsControlRight() const { return m_key == 39 && GetKeyModifiers().control; }
bool CKeyEvent::IsCopy() const { return m_key == 45 && GetKeyModifiers().control; }
bool CKeyEvent::IsPaste() const { return m_key == 45 && GetKeyModifiers().shift; }
bool CKeyEvent::IsDelete() const { return m_key == 46 && !GetKeyModifiers().shift; }

std::string CKeyEvent::GetCharacterText() const {
    if (!IsCharacter()) return {};
    return std::string(1, static_cast<char>(m_key));
}

CKeyEvent CKeyboard::KeyFromName(const std::string& name) {
    static const struct {
        const char* name;
        int32_t key;
        int32_t message;
    } kNames[] = {
        {"RIGHT", 39, CKeyEvent::kKeyDown},   {"LEFT", 37, CKeyEvent::kKeyDown},
        {"ESCAPE", 27, CKeyEvent::kKeyDown},  {"SPACE", 32, CKeyEvent::kCharacter},
        {"ENTER", 13, CKeyEvent::kCharacter}, {"PAGE_UP", 33, CKeyEvent::kKeyDown},
        {"PAGE_DOWN", 34, CKeyEvent::kKeyDown},
    };
    for (const auto& entry : kNames)
        if (name == entry.name) return CKeyEvent(entry.key, entry.message);
    // F1 gives 112 and F8 gives 112 + 7 = 119; F9 fails the test and ends as the empty event.
    if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '8')
        return CKeyEvent(112 + (name[1] - '1'), CKeyEvent::kKeyDown);
    // Going through unsigned char keeps codes positive: the byte 0xE9 gives 233, not -23.
    if (name.size() == 1) return CKeyEvent(static_cast<unsigned char>(name[0]), CKeyEvent::kCharacter);
    return {};
}

void CMouse::AddObserver(EObserverList list, CMouseObserver* observer) {
    m_observers[list].push_back({observer, false});
}

void CMouse::RemoveObserver(EObserverList list, CMouseObserver* observer) {
    auto& nodes = m_observers[list];
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        // Marked nodes are passed over, so when an observer was added twice, a second removal
        // during a notification reaches its other entry.
        if (it->observer != observer || it->removed) continue;
        if (m_notifying)
            it->removed = true;
        else
            nodes.erase(it);
        return;
    }
}

void CMouse::Notify(EObserverList list, const SMouseButtonPoints& points) {
    ++m_notifying;
    // Observers appended during the notification are not told this time.
    const size_t count = m_observers[list].size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index, because an observer that adds another may make the vector move its nodes,
        // which would invalidate an iterator.
        const SObserverNode node = m_observers[list][i];
        if (!node.removed) node.observer->OnMouse(points);
    }
    // A nested notification leaves the count above 0, so no node moves under an outer loop. All
    // lists are swept, since an observer may have been removed from any of them.
    if (--m_notifying == 0)
        for (auto& nodes : m_observers)
            std::erase_if(nodes, [](const SObserverNode& node) { return node.removed; });
}
