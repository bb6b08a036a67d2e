#version 330 core
// A shadow caster seen from the light.
layout(location = 0) in vec3 Position;
uniform mat4 WorldViewMatrix;
uniform mat4 ProjectionMatrix;
void main() {
    gl_Position = ProjectionMatrix * WorldViewMatrix * vec4(Position, 1.0);
}
