#version 330 core
// The first colour where the stripe counter lies below the fill, the second
// beyond, shaped by the picture and faded by the vertex alpha.
in vec4 vDiffuse;
in vec2 vCoord;
uniform float CurrentState;
uniform vec4 vFirstColor;
uniform vec4 vSecondColor;
uniform sampler2D tex0;
out vec4 Colour;
void main() {
    float counter = floor(vDiffuse.b * 255.0 + 0.5) + floor(vDiffuse.g * 255.0 + 0.5) * 256.0 +
                    floor(vDiffuse.r * 255.0 + 0.5) * 65536.0;
    vec4 colour = counter / 256.0 < CurrentState ? vFirstColor : vSecondColor;
    vec4 picture = texture(tex0, vCoord);
    Colour = vec4(colour.rgb * picture.rgb, colour.a * picture.a * vDiffuse.a);
}
