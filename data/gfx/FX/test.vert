#version 330 core
// The sample effect's vertex stage: the engine's matrices, row vectors as
// uploaded, read as column-major so they apply from the left.
layout(location = 0) in vec3 Position;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
void main() {
    gl_Position = ProjectionMatrix * ViewMatrix * WorldMatrix * vec4(Position, 1.0);
}
