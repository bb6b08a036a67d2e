#version 330 core
// The bar's vertex stage: the quad through its one matrix (row vectors as
// uploaded); u, the place along the bar, goes on to the fragments.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
out float Along;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    Along = TexCoord0.x;
}
