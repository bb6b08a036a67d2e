#version 330 core
// The ground's colour: the terrain's texture, repeated every 16 map pixels,
// times the colour map, lit from the sun's direction with a floor of
// ambient light.
in vec2 vMapPixel;
in vec2 vMapCoord;
in vec3 vNormal;
uniform sampler2D tex1;
uniform sampler2D tex4;
uniform vec4 LightDirection;
out vec4 Colour;
void main() {
    vec3 normal = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    float light = 0.4 + 0.6 * max(dot(normal, -normalize(LightDirection.xyz + vec3(0.0, -1e-6, 0.0))), 0.0);
    vec4 texel = texture(tex1, vMapPixel / 16.0) * texture(tex4, vMapCoord) * 2.0;
    Colour = vec4(clamp(texel.rgb * light, 0.0, 1.0), 1.0);
}
