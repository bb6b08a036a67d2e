#version 330 core
// The darkening: one minus the map where the receiver lies inside it (the
// map's top row is v = 0), nothing outside.
in vec4 LightPosition;
uniform sampler2D ShadowTexture;
out vec4 Colour;
void main() {
    vec2 clip = LightPosition.xy / LightPosition.w;
    vec2 uv = vec2(0.5 + 0.5 * clip.x, 0.5 - 0.5 * clip.y);
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    vec3 shade = vec3(1.0) - texture(ShadowTexture, uv).rgb;
    Colour = vec4(shade * inside.x * inside.y, 1.0);
}
