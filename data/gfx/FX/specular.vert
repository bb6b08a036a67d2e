#version 330 core
// The unit models' vertex stage: the position through world, view and
// projection at once; the normal and the position in the world's space.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProjectionMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vCoord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vNormal = mat3(WorldMatrix) * Normal;
    vWorld = (WorldMatrix * vec4(Position, 1.0)).xyz;
    vCoord = TexCoord0;
}
