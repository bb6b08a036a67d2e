#version 330 core
// The picture over the point's square.
uniform sampler2D tex0;
out vec4 Colour;
void main() {
    Colour = texture(tex0, gl_PointCoord);
}
