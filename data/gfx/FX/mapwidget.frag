#version 330 core
// The region's cells as drawn into the widget's target.
in vec2 Coord;
uniform sampler2D tex0;
out vec4 Colour;
void main() {
    Colour = texture(tex0, Coord);
}
