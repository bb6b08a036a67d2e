#version 330 core
// The water piece's colour: the texture, lighter or darker as the bump is
// above or below middle grey.
in vec2 vCoord;
in vec2 vBumpCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, vCoord);
    float bump = texture(tex1, vBumpCoord).r - 0.5;
    Colour = vec4(clamp(texel.rgb * (1.0 + bump), 0.0, 1.0), texel.a);
}
