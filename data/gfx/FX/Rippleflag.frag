#version 330 core
// The cell's picture, shaded by the wave.
in vec2 vCoord;
in float vShade;
uniform sampler2D tex0;
out vec4 Colour;
void main() {
    vec4 picture = texture(tex0, vCoord);
    Colour = vec4(picture.rgb * vShade, 1.0);
}
