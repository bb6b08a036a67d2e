#version 330 core
// The flag's cell lighter, under the pointer, cut to the mask's alpha.
in vec2 FlagCoord;
in vec2 MaskCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform vec4 FlagCoords;
out vec4 Colour;
void main() {
    vec4 flag = texture(tex0, FlagCoords.zw + FlagCoord / max(FlagCoords.xy, vec2(1.0)));
    Colour = vec4(min(flag.rgb * 1.25 + 0.05, vec3(1.0)), texture(tex1, MaskCoord).a);
}
