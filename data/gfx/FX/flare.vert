#version 330 core
// A particle position through its one matrix.
layout(location = 0) in vec3 Position;
uniform mat4 WorldViewProjectionMatrix;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
}
