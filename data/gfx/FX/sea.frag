#version 330 core
// The sea's colour: the colour map tinted by the water tile, two layers of
// waves drifting against each other and a fine noise bending the surface,
// which takes the sun's light and a glint seen from the camera.
in vec2 vTile;
in vec2 vMapCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform float Time;
uniform float vAlpha;
uniform vec4 LightDirection;
uniform vec4 CameraPosition;
out vec4 Colour;
void main() {
    vec2 drift = vec2(0.021, 0.013) * Time;
    float wave = texture(tex1, vTile + drift).r + texture(tex1, vTile * 1.7 - drift).r - 1.0;
    float ripple = texture(tex0, vTile * 2.0 - drift * 0.5).r - 0.5;
    vec3 normal = normalize(vec3(0.35 * wave, 1.0, 0.35 * ripple));
    // Both directions point away from the water; an unset one looks straight down.
    vec3 light = normalize(LightDirection.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 view = normalize(CameraPosition.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 base = texture(tex3, vMapCoord).rgb * (0.7 + 0.6 * texture(tex4, vTile).rgb);
    float lit = 0.65 + 0.35 * max(dot(normal, light), 0.0);
    float glint = 0.5 * pow(max(dot(reflect(-light, normal), view), 0.0), 24.0);
    Colour = vec4(clamp(base * lit + vec3(glint), 0.0, 1.0), vAlpha);
}
