#version 330 core
// The city view's vertex stage: the position through world, view and
// projection, the normal into the world's space and the depth in the view
// for the fog.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewMatrix;
uniform mat4 WorldViewProjectionMatrix;
out vec3 vNormal;
out float vDepth;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vNormal = mat3(WorldMatrix) * Normal;
    vDepth = (WorldViewMatrix * vec4(Position, 1.0)).z;
}
