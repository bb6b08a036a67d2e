#version 330 core
// A beach quad in the camera's frame; its coordinate across the shore goes on.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
out vec2 vCoord;
void main() {
    gl_Position = ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(Position, 1.0)));
    vCoord = TexCoord0;
}
