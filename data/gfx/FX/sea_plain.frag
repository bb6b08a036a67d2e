#version 330 core
// The plain sea: the colour map, lighter and darker along one still layer of waves.
in vec2 vTile;
in vec2 vMapCoord;
uniform sampler2D tex1;
uniform sampler2D tex3;
uniform float vAlpha;
out vec4 Colour;
void main() {
    float wave = texture(tex1, vTile).r - 0.5;
    Colour = vec4(clamp(texture(tex3, vMapCoord).rgb * (1.0 + 0.3 * wave), 0.0, 1.0), vAlpha);
}
