#pragma once
// A screen of the program (front end, in-game screen, chronicle...). Exactly
// one idler is current; the main loop calls it once per frame and hands it
// every input event between two frames.
class CInputEvent;
class CKeyboard;
class CMouse;

class CIdler {
public:
    virtual ~CIdler() = default;
    // The per-frame work of the screen.
    virtual void Update() = 0;
    // Stores the two input devices the screen works with.
    virtual void Attach(CMouse* mouse, CKeyboard* keyboard) = 0;
    // Builds the screen when it becomes current.
    virtual void Enter() = 0;
    // Tears the screen down before another idler takes its place and when the loop ends.
    virtual void Leave() = 0;
    // After Enter.
    virtual void OnEntered() {}
    virtual void HandleInput(CInputEvent&) {}
};

// Stands in until the first real idler is made current.
class CNullIdler : public CIdler {
public:
    void Update() override {}
    void Attach(CMouse*, CKeyboard*) override {}
    void Enter() override {}
    void Leave() override {}
};
