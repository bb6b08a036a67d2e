#version 330 core
// A border line: its texture as it is, blended by its alpha.
in vec2 vCoord;
uniform sampler2D tex0;
out vec4 Colour;
void main() { Colour = texture(tex0, vCoord); }
