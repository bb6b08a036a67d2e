/*
 * Turns "guitypes" blocks into registered element types and runs the widgets made from them.
 * ReadToken hands a block to CTypesBlock, which gets each entry's object from CreateForKey and so
 * from the virtual CreateType. Widgets sit in one owning list that Update walks to delete, feed
 * and refresh them. Handlers may call back into the manager during those walks, so DeleteAll then
 * parks the objects in m_pending until the outermost Update ends. m_focus and m_hovered own
 * nothing, so they have to be cleared when their widget goes.
 */
#include "gui/Gui.h"

#include <algorithm>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "gui/GuiObject.h"
#include "gui/PictureButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/GuiWindowType.h"
#include "system/Log.h"

// The entries of one "guitypes" block, each made by the manager's factory.
class CGui::CTypesBlock : public CPersistent {
public:
    explicit CTypesBlock(CGui& gui) : m_gui(gui) {}
    void ReadToken(CReader& reader, int32_t keyId) override {
        std::unique_ptr<CPersistent> made = m_gui.CreateForKey(reader, GetGuiKeyId(reader, keyId));
        auto* type = dynamic_cast<CGuiType*>(made.get());
        // Null and an object that is no CGuiType end here alike; in the second case made still
        // owns the object and frees it on return.
        if (!type) {
            // Whatever the factory said, the block must not leak into the
            // entries that follow.
            reader.SkipBlock();
            return;
        }
        // Ownership moves from the base pointer to the typed one; without the release both would
        // delete the same object.
        made.release();
        std::unique_ptr<CGuiType> owned(type);
        // File name and line are noted before the body is read, while the reader has not yet moved
        // on through the entry.
        owned->SetFileName(reader.GetName());
        owned->SetLine(reader.GetLine());
        reader.ReadObject(*owned);
        m_gui.m_types->Add(std::move(owned));
    }

private:
    CGui& m_gui;
};

CGui::CGui(CGraphics* graphics, const CGuiSettings* settings)
    : m_graphics(graphics),
      m_settings(settings),
      m_types(std::make_unique<CGuiTypeRegistry>()),
      m_scene(std::make_unique<CScene>()) {}

CGui::~CGui() {
    // All widgets get their Destroy while the whole list still stands; the deleting starts only
    // after that.
    for (CGuiObject* object : m_objects) object->Destroy();
    FreePending();
    // The objects go before the types they were made from.
    while (CList<CGuiObject*>::SNode* node = m_objects.GetFirst()) {
        // The node leaves the list before its widget is deleted, so a widget destructor that looks
        // at the list does not find itself there.
        CGuiObject* object = node->GetValue();
        m_objects.Remove(node);
        delete object;
    }
    m_focus = nullptr;
    m_hovered = nullptr;
}

void CGui::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_GUITYPES) {
        if (CGuiTypeListener* listener = GetGuiTypeListener())
            listener->OnIgnoredKey(reader.GetName(), reader.GetLine(), reader.GetKeyToken().GetString());
        reader.SkipBlock();
        return;
    }
    CTypesBlock block(*this);
    // The bulk bracket spans exactly one block, which lets the registry tell a repeated name
    // within a block from one in a later block.
    m_types->BeginBulk();
    reader.ReadObject(block);
    m_types->EndBulk();
}

std::unique_ptr<CPersistent> CGui::CreateForKey(CReader& reader, int32_t keyId) {
    // CreateType is asked first and is virtual, so a derived manager adds keywords by overriding
    // it; a null answer falls through to the base handler.
    if (std::unique_ptr<CGuiType> type = CreateType(keyId)) return type;
    return CKeyHandler::CreateForKey(reader, keyId);
}

std::unique_ptr<CGuiType> CGui::CreateType(int32_t keyId) {
    switch (keyId) {
        case KW_GUIBUTTONTYPE: return std::make_unique<CGuiButtonType>(m_graphics, this);
        case KW_TEXTBOXTYPE: return std::make_unique<CTextBoxType>(m_graphics, this);
        case KW_SCROLLBARTYPE: return std::make_unique<CScrollbarType>(m_graphics, this);
        case KW_WINDOWTYPE: return std::make_unique<CWindowType>(m_graphics, this);
        case KW_RADIOBUTTONGROUPTYPE:
            return std::make_unique<CGuiGroupType>(CGuiGroupType::RADIO_BUTTONS, m_graphics, this);
        case KW_SCROLLBARGROUPTYPE:
            return std::make_unique<CGuiGroupType>(CGuiGroupType::SCROLLBARS, m_graphics, this);
        case KW_LISTBOXTYPE: return std::make_unique<CListBoxType>(m_graphics, this);
        case KW_EDITBOXTYPE: return std::make_unique<CEditBoxType>(m_graphics, this);
        case KW_3DBUTTONTYPE: return std::make_unique<C3dButtonType>(m_graphics, this);
        case KW_POSITIONTYPE: return std::make_unique<CGuiPositionType>();
        case KW_LAYOUT: return std::make_unique<CGuiLayoutType>();
        case KW_ICONTYPE: return std::make_unique<CIconType>(m_graphics, this);
        case KW_DROPDOWNMENUTYPE: return std::make_unique<CDropDownMenuType>(m_graphics, this);
        case KW_INSTANTTEXTBOXTYPE: return std::make_unique<CInstantTextBoxType>(m_graphics, this);
        default: return nullptr;
    }
}

bool CGui::ReadFile(const std::string& path) {
    std::unique_ptr<CReader> reader;
    try {
        // Only a failure to construct the reader gives false. Errors met later, while reading
        // entries, are gathered from the reader and logged, and the result is still true.
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (const CException& e) {
        LogLine(LOG_ERROR, "gui", 1) << "Could not read " << path << ": " << e.GetDescription() << "\n";
        return false;
    }
    Read(*reader);
    std::string text;
    for (const SReaderError& error : reader->GetErrors()) text += error.GetText() + "\n";
    if (!text.empty()) LogLine(LOG_ERROR, "gui", 2) << "Error: \"" << text << "\" in file: \"" << path << "\".\n";
    return true;
}

CGuiType* CGui::GetType(std::string_view name) const { return m_types->Find(name); }

void CGui::ResolveTypes() { m_types->ResolveAll(); }

void CGui::SetTemplatePosition(const std::string& name, SGuiPoint position) {
    m_templates[name] = {position.x, position.y};
}

SGuiPoint CGui::GetTemplatePosition(const std::string& name) const {
    // A registered position type wins over a position set by hand. An unknown name and a name held
    // by another kind of type both fail the cast and go on to m_templates.
    if (const auto* position = dynamic_cast<const CGuiPositionType*>(GetType(name)))
        return {static_cast<int16_t>(position->GetPosition().x), static_cast<int16_t>(position->GetPosition().y)};
    const auto found = m_templates.find(name);
    if (found == m_templates.end()) return {};
    return {found->second.first, found->second.second};
}

// ---------------------------------------------------------------------------
// Widgets at run time

void CGui::ForgetObject(const CGuiObject* object) {
    // Only addresses are compared and nothing is called on the object, so its own destructor can
    // pass it. The object stays in the list, and no OnFocusLost is sent.
    if (m_hovered == object) m_hovered = nullptr;
    if (m_focus == object) m_focus = nullptr;
}

void CGui::AddObject(CGuiObject* object) {
    // The list owns its entries and does not look for duplicates, so an object must be added just
    // once.
    if (object) m_objects.AddHead(object);
}

bool CGui::Contains(const CGuiObject* object) const {
    return m_objects.Contains(const_cast<CGuiObject*>(object));
}

float CGui::GetTopDepth() const {
    float top = -1.0f;
    bool any = false;
    for (const CGuiObject* object : m_objects) {
        // The flag lets the first object replace the -1 whatever its depth: depths -5 and -3 give
        // -3, not -1.
        if (!any || object->GetDepth() > top) top = object->GetDepth();
        any = true;
    }
    return top;
}

void CGui::SetFocus(CGuiObject* object) {
    // The old holder is told while m_focus still names it, the new one after m_focus has changed.
    // Null just clears the focus, and setting the present holder again sends it both calls.
    if (m_focus) m_focus->OnFocusLost();
    m_focus = object;
    if (m_focus) m_focus->OnFocus();
}

bool CGui::FocusNext() {
    if (m_cancel) return false;
    auto takes = [this](CGuiObject* object) {
        return object != m_focus && object->IsVisible() && object->CanTakeFocus();
    };
    CGuiObject* found = nullptr;
    // The search goes from the holder towards the front, then starts again from the back. With A,
    // B, C from front to back, focus on B moves to A, and from A it wraps to C. The holder itself
    // is excluded, so the answer is false when no other widget can take the focus.
    if (m_focus) {
        for (auto* node = m_objects.Find(m_focus); node && !found; node = node->GetPrevious())
            if (takes(node->GetValue())) found = node->GetValue();
    }
    for (auto* node = m_objects.GetLast(); node && !found; node = node->GetPrevious())
        if (takes(node->GetValue())) found = node->GetValue();
    if (!found) return false;
    SetFocus(found);
    return true;
}

void CGui::BringToFront(CGuiObject* object) {
    auto* node = m_objects.Find(object);
    // An unlisted object is left alone; adding it here would make the manager its owner.
    if (!node) return;
    m_objects.Remove(node);
    m_objects.AddHead(object);
}

void CGui::SendToBack(CGuiObject* object) {
    auto* node = m_objects.Find(object);
    if (!node) return;
    m_objects.Remove(node);
    m_objects.PushBack(object);
}

void CGui::DestroyAll() {
    CListWalk<CGuiObject*> walk(m_objects);
    for (CGuiObject* object : m_objects) object->Destroy();
}

void CGui::CloseWindows() {
    CListWalk<CGuiObject*> walk(m_objects);
    // Windows are hidden but stay listed and owned, so they can be shown again.
    for (CGuiObject* object : m_objects)
        if (object && !object->IsRemoved() && object->ActsAsWindow() && object->IsVisible()) object->Hide();
}

void CGui::DeleteAll() {
    // The hit list refers to widgets as observers, so it is emptied before they go.
    if (m_graphics) m_graphics->GetHitList().clear();
    // The event, frame and focus loops of Update test this flag and stop; Update resets it at its
    // end.
    m_cancel = true;
    if (m_focus) m_focus = nullptr;
    std::vector<CGuiObject*> objects;
    // The pointers are copied out and the list cleared first, so code run by Hide or a destructor
    // sees an empty list instead of one half deleted.
    for (CGuiObject* object : m_objects) objects.push_back(object);
    m_objects.Clear();
    m_hovered = nullptr;
    if (m_updating > 0) {
        // A handler of one of them may still be running: they are only
        // hidden now and freed when the update ends.
        for (CGuiObject* object : objects) {
            object->Hide();
            m_pending.push_back(object);
        }
        return;
    }
    for (CGuiObject* object : objects) delete object;
}

void CGui::FreePending() {
    std::vector<CGuiObject*> pending;
    // Swapping first leaves m_pending empty while the destructors run, so whatever they add to it
    // cannot disturb this loop.
    pending.swap(m_pending);
    for (CGuiObject* object : pending) delete object;
}

void CGui::HandleUnconsumedEvent(CInputEvent& event) {
    if (event.IsHandled()) return;
    if (event.GetClass() == CInputEvent::CLASS_MOUSE) {
        CMouse* mouse = event.GetMouse();
        if (m_focus && mouse && (mouse->IsLeftDown() || mouse->IsRightDown() || mouse->IsMiddleDown())) {
            CGuiObject* lost = m_focus;
            // Cleared before the call, unlike in SetFocus: a handler that gives the focus to
            // another widget in OnFocusLost keeps that choice.
            m_focus = nullptr;
            lost->OnFocusLost();
        }
        return;
    }
    // A Tab event flagged as a character moves nothing, and one that finds no other widget stays
    // unhandled for the caller.
    if (event.GetKeyEvent().IsTab() && !event.GetKeyEvent().IsCharacter() && FocusNext()) event.SetHandled();
}

void CGui::HandleKey(CMouse& mouse, CKeyboard& keyboard, const CKeyEvent& key) {
    // Update removes only handled events, so a key nobody took in an earlier call would still be
    // here and be offered again.
    m_ownEvents.Clear();
    CInputEvent event;
    event.InitKey(key);
    m_ownEvents.PushBack(event);
    Update(mouse, keyboard, m_ownEvents);
}

void CGui::Update(CMouse& mouse, CKeyboard& keyboard, CInputEventList& events) {
    // This counts nested passes: a handler may call HandleKey, and that inner Update must not free
    // objects the outer one is still using.
    ++m_updating;
    // The pointer is kept after the return for GetKeyboard, so the caller's keyboard has to
    // outlive its use there.
    m_keyboard = &keyboard;

    // Removed widgets go first.
    {
        CListWalk<CGuiObject*> walk(m_objects);
        for (auto* node = m_objects.GetFirst(); node; node = node->GetNext()) {
            CGuiObject* object = node->GetValue();
            if (!object->IsRemoved()) continue;
            // The widget is about to be deleted, so the focus is dropped without OnFocusLost.
            if (m_focus == object) m_focus = nullptr;
            // The loop reads GetNext from this node after removing it, so the list walk object has
            // to stay in scope around the loop.
            m_objects.Remove(node);
            delete object;
        }
    }

    const SPoint at = mouse.GetPosition();
    // Hover starts empty in each pass, so a widget deleted just above cannot remain hovered.
    m_hovered = nullptr;
    // Gives the widgets under the pointer in the order the graphics lists them, leaving out
    // observers that are not widgets. It is run again for each mouse event, as an earlier handler
    // may have changed what lies there. Without graphics no widget gets mouse events.
    auto pick = [&]() {
        std::vector<CGuiObject*> hits;
        if (!m_graphics) return hits;
        for (const SPickTarget& target : m_graphics->GetObjectsAt(at.x, at.y))
            if (auto* object = dynamic_cast<CGuiObject*>(target.observer)) hits.push_back(object);
        return hits;
    };
    pick();

    {
        CListWalk<CInputEvent> eventWalk(events);
        for (auto* node = events.GetFirst(); node; node = node->GetNext()) {
            CInputEvent& event = node->GetValue();
            if (!event.IsHandled()) {
                if (event.GetClass() == CInputEvent::CLASS_KEY) {
                    CListWalk<CGuiObject*> walk(m_objects);
                    for (CGuiObject* object : m_objects) {
                        if (m_cancel || event.IsHandled()) break;
                        // Visibility is tested at each widget's turn, so one hidden by an earlier
                        // handler of the same event is passed over.
                        if (!object->IsVisible()) continue;
                        object->HandleInput(event, mouse);
                    }
                } else {
                    for (CGuiObject* object : pick()) {
                        // The hits are a copy and still hold the widgets after a handler calls
                        // DeleteAll; the flag ends the loop, and the memory stays valid until the
                        // pass is over.
                        if (m_cancel) break;
                        if (!object->IsVisible()) continue;
                        object->HandleInput(event, mouse);
                        if (event.IsHandled()) break;
                    }
                }
            }
            if (event.IsHandled()) events.Remove(node);
        }
        // The fallback runs after all events have been offered: with Tab and a letter in one list,
        // widgets see the letter before Tab moves the focus.
        for (auto* node = events.GetFirst(); node; node = node->GetNext()) {
            HandleUnconsumedEvent(node->GetValue());
            if (node->GetValue().IsHandled()) events.Remove(node);
        }
    }

    {
        CListWalk<CGuiObject*> walk(m_objects);
        for (CGuiObject* object : m_objects) {
            if (m_cancel) break;
            if (object->IsVisible()) object->FrameUpdate(mouse);
        }
    }

    {
        CGuiObject* candidate = nullptr;
        CListWalk<CGuiObject*> walk(m_objects);
        for (CGuiObject* object : m_objects) {
            if (m_cancel) break;
            // The loop goes on after a hit, so later requests overwrite earlier ones: if the first
            // and third widgets ask, the third becomes the candidate. Hidden widgets are not
            // asked.
            if (object->IsVisible() && object->TakeFocusRequest()) candidate = object;
        }
        // A widget already marked removed is refused, as the next pass would delete it. A request
        // that meets a locked focus is dropped here, not stored.
        if (candidate && !candidate->IsRemoved() && !(m_focus && m_focus->IsFocusLocked())) SetFocus(candidate);
    }

    m_cancel = false;
    // Freeing comes last, when no loop of this pass can touch the parked objects any more.
    if (--m_updating == 0) FreePending();
}

CPictureButton* CGui::CreateSimpleButton(const std::string& name) {
    auto* type = dynamic_cast<CGuiButtonType*>(GetType(name));
    // A name that belongs to another kind of type fails the cast and is reported just like an
    // unknown one.
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No button type is named \"" << name << "\"\n";
        return nullptr;
    }
    std::unique_ptr<CPictureButton> button = type->CreatePictureButton(m_graphics, this, nullptr);
    CPictureButton* made = button.release();
    AddObject(made);
    return made;
}

CIcon* CGui::CreateIcon(const std::string& name, CScene* scene) {
    auto* type = dynamic_cast<CIconType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 4) << "No icon type is named \"" << name << "\"\n";
        return nullptr;
    }
    // The size stays 0 by 0 without graphics, and the icon is still made.
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetScreenSize(width, height);
    std::unique_ptr<CIcon> icon = type->CreateIcon(m_graphics, this, scene, nullptr, width, height);
    // AddObject takes a raw pointer and the list becomes the owner, so the unique_ptr has to let
    // go first; the caller must not delete the result.
    CIcon* made = icon.release();
    AddObject(made);
    return made;
}
