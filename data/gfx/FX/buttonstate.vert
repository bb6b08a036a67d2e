#version 330 core
// The button states' vertex stage: the quad through its one matrix (row
// vectors as uploaded), the frame chosen by a shift of the texture coordinate.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
uniform float vXOffset;
out vec2 Coord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    Coord = TexCoord0 + vec2(vXOffset, 0.0);
}
