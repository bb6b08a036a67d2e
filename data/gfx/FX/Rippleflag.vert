#version 330 core
// The cloth swings across its plane in a wave running from the pole to the
// free end, lit a little darker in the wave's troughs; its picture is the
// country's cell of the atlas.
layout(location = 0) in vec3 Position;
layout(location = 2) in vec4 Diffuse;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec4 FlagCoords;
uniform float AnimationState;
out vec2 vCoord;
out float vShade;
void main() {
    float swing = Diffuse.b;
    float wave = sin(Position.x * 2.0 - AnimationState * 4.0);
    vec3 position = Position + vec3(0.0, 0.0, wave * 0.25 * swing);
    gl_Position = ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(position, 1.0)));
    vCoord = FlagCoords.zw + TexCoord0 / max(FlagCoords.xy, vec2(1.0));
    vShade = 0.85 + 0.15 * wave * swing;
}
