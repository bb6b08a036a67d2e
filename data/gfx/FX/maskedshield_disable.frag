#version 330 core
// The flag's cell grey, disabled, cut to the mask's alpha.
in vec2 FlagCoord;
in vec2 MaskCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform vec4 FlagCoords;
out vec4 Colour;
void main() {
    vec4 flag = texture(tex0, FlagCoords.zw + FlagCoord / max(FlagCoords.xy, vec2(1.0)));
    Colour = vec4(vec3(dot(flag.rgb, vec3(0.3, 0.59, 0.11))), texture(tex1, MaskCoord).a);
}
