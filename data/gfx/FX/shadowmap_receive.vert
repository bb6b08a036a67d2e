#version 330 core
// A receiver seen from the camera, and where it lies in the light's view.
layout(location = 0) in vec3 Position;
uniform mat4 WorldViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 ViewToLightProjectionMatrix;
out vec4 LightPosition;
void main() {
    vec4 viewPosition = WorldViewMatrix * vec4(Position, 1.0);
    LightPosition = ViewToLightProjectionMatrix * viewPosition;
    gl_Position = ProjectionMatrix * viewPosition;
}
