#version 330 core
// The filled part in the first colour, the rest in the second.
in float Along;
uniform float CurrentState;
uniform vec4 vFirstColor;
uniform vec4 vSecondColor;
out vec4 Colour;
void main() {
    Colour = Along < CurrentState ? vFirstColor : vSecondColor;
}
